<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BackendChoice</name>
    <message>
        <source> (&quot;backend&quot;: &quot;%1&quot; in the settings file)</source>
        <extracomment>Follows the backend&apos;s name in a sentence: &quot;X11 was chosen (…), but …&quot;.</extracomment>
        <translation> (&quot;backend&quot;: &quot;%1&quot; in der Einstellungsdatei)</translation>
    </message>
    <message>
        <source>X11 was chosen%1, but DISPLAY is not set, so there is no X display to run on.</source>
        <extracomment>%1 says where X11 was chosen, with a space before it, or is empty.</extracomment>
        <translation>X11 wurde gewählt%1, aber DISPLAY ist nicht gesetzt: Es gibt keine X-Anzeige, auf der Ravelstash laufen könnte.</translation>
    </message>
    <message>
        <source>Wayland was chosen%1, but WAYLAND_DISPLAY is not set, so there is no Wayland compositor to connect to.</source>
        <extracomment>%1 says where Wayland was chosen, with a space before it, or is empty.</extracomment>
        <translation>Wayland wurde gewählt%1, aber WAYLAND_DISPLAY ist nicht gesetzt: Es gibt keinen Wayland-Compositor, mit dem sich Ravelstash verbinden könnte.</translation>
    </message>
    <message>
        <source>There is no display to run on: neither WAYLAND_DISPLAY nor DISPLAY is set.</source>
        <translation>Es gibt keine Anzeige, auf der Ravelstash laufen könnte: Weder WAYLAND_DISPLAY noch DISPLAY ist gesetzt.</translation>
    </message>
    <message>
        <source>Cannot connect to the Wayland compositor at %1 (see the log).</source>
        <translation>Keine Verbindung zum Wayland-Compositor unter %1 möglich (siehe Protokoll).</translation>
    </message>
    <message>
        <source>The Wayland compositor at %1 has no seat, so no clipboard to watch.</source>
        <translation>Der Wayland-Compositor unter %1 hat keinen Seat und damit keine Zwischenablage, die sich beobachten ließe.</translation>
    </message>
    <message>
        <source>Only WAYLAND_SOCKET is set, which is one connection, and the program needs a second one for its windows: set WAYLAND_DISPLAY too.</source>
        <translation>Nur WAYLAND_SOCKET ist gesetzt, also eine einzige Verbindung, und das Programm braucht eine zweite für seine Fenster: Setzen Sie auch WAYLAND_DISPLAY.</translation>
    </message>
    <message>
        <source>This Wayland compositor</source>
        <translation>Dieser Wayland-Compositor</translation>
    </message>
    <message>
        <source>This Wayland compositor (%1)</source>
        <translation>Dieser Wayland-Compositor (%1)</translation>
    </message>
    <message>
        <source>%1 offers neither %2 nor %3, through which a program watches the clipboard: start Ravelstash with --backend x11 to watch through XWayland, missing copies made in Wayland windows.</source>
        <extracomment>%1 is &quot;This Wayland compositor&quot;, %2 and %3 the names of two protocols.</extracomment>
        <translation>%1 bietet weder %2 noch %3, über die ein Programm die Zwischenablage beobachtet: Starten Sie Ravelstash mit --backend x11, um über XWayland zu beobachten; Kopien aus Wayland-Fenstern entgehen ihm dann.</translation>
    </message>
</context>
<context>
    <name>ByteCountText</name>
    <message>
        <source>%1 KB</source>
        <translation>%1 kB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
    <message>
        <source>%1 PB</source>
        <translation>%1 PB</translation>
    </message>
    <message>
        <source>%1 EB</source>
        <translation>%1 EB</translation>
    </message>
    <message>
        <source>Zero KB</source>
        <translation>Null kB</translation>
    </message>
    <message numerus="yes">
        <source>%Ln byte(s)</source>
        <translation>
            <numerusform>%Ln Byte</numerusform>
            <numerusform>%Ln Bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ClipboardItem</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Unknown content</source>
        <translation>Unbekannter Inhalt</translation>
    </message>
</context>
<context>
    <name>ClipboardItemRow</name>
    <message numerus="yes">
        <source>%Ln character(s)</source>
        <translation>
            <numerusform>%Ln Zeichen</numerusform>
            <numerusform>%Ln Zeichen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln Datei</numerusform>
            <numerusform>%Ln Dateien</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>option &apos;--backend&apos; needs a value: wayland or x11</source>
        <translation>Option „--backend“ braucht einen Wert: wayland oder x11</translation>
    </message>
    <message>
        <source>option &apos;--backend&apos; given twice</source>
        <translation>Option „--backend“ doppelt angegeben</translation>
    </message>
    <message>
        <source>unknown backend &apos;%1&apos;: wayland, x11 or auto</source>
        <translation>unbekanntes Backend „%1“: wayland, x11 oder auto</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>only one option at a time</source>
        <translation>nur eine Option auf einmal</translation>
    </message>
    <message>
        <source>Usage: ravelstash [--backend wayland|x11] [OPTION]
Keep a history of the clipboard; Ctrl+Super+V shows it.
With Ravelstash already running on this display, OPTION is a request to it.

  --toggle     show or hide the history panel (starting Ravelstash if needed)
  --settings   open the settings window
  --quit       end the running Ravelstash
  -h, --help   show this help and exit
  --version    show the version and exit

  --backend wayland|x11|auto
               watch the clipboard through Wayland&apos;s data-control protocol or
               through the X server (XWayland under Wayland); auto, the default,
               takes Wayland where the session offers it
</source>
        <extracomment>The options are typed as they are: keep them. Keep the descriptions in their column (13 spaces in) and every line under 80 characters.</extracomment>
        <translation>Aufruf: ravelstash [--backend wayland|x11] [OPTION]
Führt einen Verlauf der Zwischenablage; Ctrl+Super+V zeigt ihn.
Läuft Ravelstash auf dieser Anzeige bereits, ist OPTION eine Anfrage daran.

  --toggle     Verlauf zeigen oder verbergen (startet Ravelstash bei Bedarf)
  --settings   Einstellungsfenster öffnen
  --quit       laufendes Ravelstash beenden
  -h, --help   diese Hilfe zeigen und beenden
  --version    Version zeigen und beenden

  --backend wayland|x11|auto
               Zwischenablage über das Data-Control-Protokoll von Wayland oder
               über den X-Server beobachten (XWayland unter Wayland); auto, die
               Vorgabe, nimmt Wayland, wo die Sitzung es anbietet
</translation>
    </message>
</context>
<context>
    <name>GnomeHotkeyService</name>
    <message>
        <source>GNOME Shell already uses this shortcut: record another one.</source>
        <translation>GNOME Shell verwendet dieses Tastenkürzel bereits: Nehmen Sie ein anderes auf.</translation>
    </message>
    <message>
        <source>GNOME Shell already uses this shortcut for “%1”: record another one.</source>
        <translation>GNOME Shell verwendet dieses Tastenkürzel bereits für „%1“: Nehmen Sie ein anderes auf.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension did not answer: log out and in again.</source>
        <translation>Die GNOME-Shell-Erweiterung von Ravelstash hat nicht geantwortet: Melden Sie sich ab und wieder an.</translation>
    </message>
    <message>
        <source>Bound in GNOME Shell by Ravelstash&apos;s extension while Ravelstash runs.</source>
        <translation>Solange Ravelstash läuft, in GNOME Shell von seiner Erweiterung zugewiesen.</translation>
    </message>
</context>
<context>
    <name>GnomeInput</name>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension does not answer, and GNOME lets no other program type into windows: choosing an entry puts it on the clipboard, and you paste it yourself. Enable the extension, then log out and in again.</source>
        <translation>Die GNOME-Shell-Erweiterung von Ravelstash antwortet nicht, und GNOME lässt kein anderes Programm in Fenster tippen: Ein gewählter Eintrag kommt in die Zwischenablage, und Sie fügen ihn selbst ein. Aktivieren Sie die Erweiterung, dann melden Sie sich ab und wieder an.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension types the paste keystroke into the window in front: nothing needs to be granted. If it stops answering, log out and in again.</source>
        <translation>Die GNOME-Shell-Erweiterung von Ravelstash tippt die Tastenkombination zum Einfügen in das aktive Fenster: Nichts muss erlaubt werden. Antwortet sie nicht mehr, melden Sie sich ab und wieder an.</translation>
    </message>
</context>
<context>
    <name>HotkeyManager</name>
    <message>
        <source>The desktop is asking you to confirm the shortcut: answer its dialog.</source>
        <translation>Die Arbeitsumgebung bittet Sie, das Tastenkürzel zu bestätigen: Antworten Sie in ihrem Dialog.</translation>
    </message>
    <message>
        <source>The desktop did not set up the shortcut (the log says why).</source>
        <translation>Die Arbeitsumgebung hat das Tastenkürzel nicht eingerichtet (das Protokoll nennt den Grund).</translation>
    </message>
    <message>
        <source>Change it in the desktop&apos;s keyboard shortcut settings, where Ravelstash&apos;s shortcut is listed.</source>
        <translation>Ändern Sie es in den Tastenkürzel-Einstellungen der Arbeitsumgebung, wo das Tastenkürzel von Ravelstash aufgeführt ist.</translation>
    </message>
    <message>
        <source>The shortcut is not set: the desktop&apos;s request was declined. Set one in the desktop&apos;s keyboard shortcut settings.</source>
        <translation>Das Tastenkürzel ist nicht eingerichtet: Die Anfrage der Arbeitsumgebung wurde abgelehnt. Legen Sie eines in den Tastenkürzel-Einstellungen der Arbeitsumgebung fest.</translation>
    </message>
    <message>
        <source>The shortcut is not set: the desktop&apos;s request was declined. Record a shortcut to be asked again.</source>
        <translation>Das Tastenkürzel ist nicht eingerichtet: Die Anfrage der Arbeitsumgebung wurde abgelehnt. Nehmen Sie ein Tastenkürzel auf, um erneut gefragt zu werden.</translation>
    </message>
</context>
<context>
    <name>HotkeyService</name>
    <message>
        <source>Another program already uses this shortcut: record another one.</source>
        <translation>Ein anderes Programm verwendet dieses Tastenkürzel bereits: Nehmen Sie ein anderes auf.</translation>
    </message>
    <message>
        <source>This shortcut could not be set up (the log says why): record another one.</source>
        <translation>Dieses Tastenkürzel ließ sich nicht einrichten (das Protokoll nennt den Grund): Nehmen Sie ein anderes auf.</translation>
    </message>
</context>
<context>
    <name>InstancePaths</name>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>%1 is open to other users</source>
        <translation>%1 ist für andere Benutzer zugänglich</translation>
    </message>
    <message>
        <source>%1: the path is too long for a socket</source>
        <translation>%1: Der Pfad ist für einen Socket zu lang</translation>
    </message>
</context>
<context>
    <name>KeyDisplay</name>
    <message>
        <source>Key %1</source>
        <translation>Taste %1</translation>
    </message>
</context>
<context>
    <name>PortalHotkeyService</name>
    <message>
        <source>The desktop may ask you to confirm the shortcut; its own settings can change it.</source>
        <translation>Die Arbeitsumgebung bittet eventuell um Bestätigung des Tastenkürzels; in ihren Einstellungen lässt es sich ändern.</translation>
    </message>
    <message>
        <source>Show the clipboard history</source>
        <translation>Zwischenablage-Verlauf anzeigen</translation>
    </message>
</context>
<context>
    <name>PreferencesView</name>
    <message>
        <source>Type shortcut…</source>
        <translation>Tastenkürzel drücken …</translation>
    </message>
    <message>
        <source>Click, then press a key combination including %1, %2 or %3. Press %4 to cancel.</source>
        <translation>Klicken Sie, dann drücken Sie eine Tastenkombination mit %1, %2 oder %3. %4 bricht ab.</translation>
    </message>
    <message>
        <source>Types the paste keystroke into the window in front where the desktop allows it (see Permissions below). When off, selecting an item copies it and you press %1 yourself.</source>
        <translation>Tippt die Tastenkombination zum Einfügen in das aktive Fenster, wo die Arbeitsumgebung es erlaubt (siehe „Berechtigungen“ unten). Ist dies aus, wird ein gewählter Eintrag nur kopiert, und Sie drücken %1 selbst.</translation>
    </message>
    <message>
        <source>Could not update login item: %1</source>
        <translation>Autostart-Eintrag konnte nicht geändert werden: %1</translation>
    </message>
    <message>
        <source>Pinned entries are saved in a file only you can read; turning this off deletes it.</source>
        <translation>Angeheftete Einträge werden in einer Datei gespeichert, die nur Sie lesen können; Ausschalten löscht sie.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keines</translation>
    </message>
    <message>
        <source>The desktop keeps this shortcut: click to change it in its settings.</source>
        <translation>Die Arbeitsumgebung verwaltet dieses Tastenkürzel: Klicken Sie, um es in ihren Einstellungen zu ändern.</translation>
    </message>
    <message>
        <source>The selection is not available on this desktop: Ravelstash can neither see nor set it here.</source>
        <translation>Die Auswahl ist auf dieser Arbeitsumgebung nicht verfügbar: Ravelstash kann sie hier weder sehen noch setzen.</translation>
    </message>
    <message>
        <source>The selection is the text you select with the mouse, which the middle button pastes. Images and files stay on the clipboard only.</source>
        <translation>Die Auswahl ist der Text, den Sie mit der Maus markieren und den die mittlere Maustaste einfügt. Bilder und Dateien bleiben nur in der Zwischenablage.</translation>
    </message>
</context>
<context>
    <name>PreferencesWindowController</name>
    <message>
        <source>Ravelstash Settings</source>
        <translation>Ravelstash-Einstellungen</translation>
    </message>
</context>
<context>
    <name>ShellExtensionClient</name>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension is not running: enable it with &apos;gnome-extensions enable ravelstash@ravelstash.github.io&apos; and log out and in again.</source>
        <translation>Die GNOME-Shell-Erweiterung von Ravelstash läuft nicht: Aktivieren Sie sie mit &apos;gnome-extensions enable ravelstash@ravelstash.github.io&apos;, dann melden Sie sich ab und wieder an.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension refused this program: it answers only the Ravelstash it was installed with.</source>
        <translation>Die GNOME-Shell-Erweiterung von Ravelstash hat dieses Programm abgewiesen: Sie antwortet nur dem Ravelstash, mit dem sie installiert wurde.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension is from another release of Ravelstash: log out and in again after updating, so that the shell loads the installed one.</source>
        <translation>Die GNOME-Shell-Erweiterung von Ravelstash stammt aus einer anderen Version: Melden Sie sich nach dem Aktualisieren ab und wieder an, damit die Shell die installierte lädt.</translation>
    </message>
    <message>
        <source>GNOME Shell %1 does not run Ravelstash&apos;s extension, which is not made for this release of GNOME: install the Ravelstash made for it, or report this to Ravelstash&apos;s developers.</source>
        <translation>GNOME Shell %1 führt die Erweiterung von Ravelstash nicht aus, denn sie ist nicht für diese GNOME-Version gemacht: Installieren Sie das für diese Version gemachte Ravelstash, oder melden Sie es den Entwicklern von Ravelstash.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s extension failed to start in GNOME Shell %1 (the shell&apos;s error is in Ravelstash&apos;s log): install the Ravelstash made for this release of GNOME, or report this to Ravelstash&apos;s developers.</source>
        <translation>Die Erweiterung von Ravelstash ließ sich in GNOME Shell %1 nicht starten (der Fehler der Shell steht im Protokoll von Ravelstash): Installieren Sie das für diese GNOME-Version gemachte Ravelstash, oder melden Sie es den Entwicklern von Ravelstash.</translation>
    </message>
</context>
<context>
    <name>SocketInstanceChannel</name>
    <message>
        <source>cannot make a socket: %1</source>
        <translation>Socket kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>%1 is served by another user</source>
        <translation>%1 wird von einem anderen Benutzer bedient</translation>
    </message>
    <message>
        <source>the running instance did not take the request: %1</source>
        <translation>die laufende Instanz hat die Anfrage nicht angenommen: %1</translation>
    </message>
    <message>
        <source>the running instance did not answer</source>
        <translation>die laufende Instanz hat nicht geantwortet</translation>
    </message>
    <message>
        <source>the running instance answered: %1</source>
        <translation>die laufende Instanz antwortete: %1</translation>
    </message>
    <message>
        <source>the running instance did not end in time</source>
        <translation>die laufende Instanz hat sich nicht rechtzeitig beendet</translation>
    </message>
    <message>
        <source>the running instance is too busy to answer</source>
        <translation>die laufende Instanz ist zu beschäftigt, um zu antworten</translation>
    </message>
    <message>
        <source>another instance holds %1 but does not answer</source>
        <translation>eine andere Instanz hält %1, antwortet aber nicht</translation>
    </message>
    <message>
        <source>cannot watch the socket: %1</source>
        <translation>Socket kann nicht überwacht werden: %1</translation>
    </message>
</context>
<context>
    <name>StatusItemController</name>
    <message>
        <source>Show Clipboard History</source>
        <translation>Zwischenablage-Verlauf anzeigen</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Verlauf leeren</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit Ravelstash</source>
        <translation>Ravelstash beenden</translation>
    </message>
</context>
<context>
    <name>SwayHotkeyService</name>
    <message>
        <source>Bound in sway while Ravelstash runs, in place of any binding of the same keys.</source>
        <translation>Solange Ravelstash läuft, in sway zugewiesen, anstelle jeder anderen Belegung derselben Tasten.</translation>
    </message>
</context>
<context>
    <name>TextPreview</name>
    <message>
        <source>(whitespace)</source>
        <translation>(Leerraum)</translation>
    </message>
</context>
<context>
    <name>WaylandBackend</name>
    <message>
        <source>the Wayland compositor lacks what the program needs (see the log)</source>
        <translation>dem Wayland-Compositor fehlt, was das Programm braucht (siehe Protokoll)</translation>
    </message>
</context>
<context>
    <name>WaylandHotkeyService</name>
    <message>
        <source>This desktop lets no program set a global shortcut: bind a key to &quot;ravelstash --toggle&quot; in its keyboard settings.</source>
        <translation>Diese Arbeitsumgebung lässt kein Programm ein globales Tastenkürzel festlegen: Weisen Sie in ihren Tastatureinstellungen einer Taste „ravelstash --toggle“ zu.</translation>
    </message>
    <message>
        <source>labwc lets no program set a global shortcut: add the line below to the &lt;keyboard&gt; section of ~/.config/labwc/rc.xml, then run &quot;labwc --reconfigure&quot;.</source>
        <translation>labwc lässt kein Programm ein globales Tastenkürzel festlegen: Fügen Sie die Zeile unten in den Abschnitt &lt;keyboard&gt; von ~/.config/labwc/rc.xml ein und führen Sie dann „labwc --reconfigure“ aus.</translation>
    </message>
</context>
<context>
    <name>WaylandInputSynthesizer</name>
    <message>
        <source>Ravelstash types the paste keystroke through the compositor&apos;s virtual keyboard: nothing needs to be granted.</source>
        <translation>Ravelstash tippt die Tastenkombination zum Einfügen über die virtuelle Tastatur des Compositors: Nichts muss erlaubt werden.</translation>
    </message>
    <message>
        <source>KWin lets Ravelstash type the paste keystroke through its fake input, which it grants to the installed program by its desktop entry.</source>
        <translation>KWin lässt Ravelstash die Tastenkombination zum Einfügen über seine simulierte Eingabe (Fake Input) tippen, die es dem installierten Programm anhand seiner .desktop-Datei gewährt.</translation>
    </message>
    <message>
        <source>KWin lets only the installed Ravelstash type into other windows (its desktop entry asks for it): choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>KWin lässt nur das installierte Ravelstash in andere Fenster tippen (seine .desktop-Datei fordert es an): Ein gewählter Eintrag kommt in die Zwischenablage, und Sie fügen ihn selbst ein.</translation>
    </message>
    <message>
        <source>This desktop lets no program type into other windows: choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>Diese Arbeitsumgebung lässt kein Programm in andere Fenster tippen: Ein gewählter Eintrag kommt in die Zwischenablage, und Sie fügen ihn selbst ein.</translation>
    </message>
</context>
<context>
    <name>X11Backend</name>
    <message>
        <source>the X server lacks what the program needs (see the log)</source>
        <translation>dem X-Server fehlt, was das Programm braucht (siehe Protokoll)</translation>
    </message>
</context>
<context>
    <name>X11InputSynthesizer</name>
    <message>
        <source>This X server has no XTEST extension, which typing into other windows needs: choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>Diesem X-Server fehlt die Erweiterung XTEST, die das Tippen in andere Fenster braucht: Ein gewählter Eintrag kommt in die Zwischenablage, und Sie fügen ihn selbst ein.</translation>
    </message>
    <message>
        <source>Ravelstash types the paste keystroke through the X server&apos;s XTEST extension: nothing needs to be granted.</source>
        <translation>Ravelstash tippt die Tastenkombination zum Einfügen über die XTEST-Erweiterung des X-Servers: Nichts muss erlaubt werden.</translation>
    </message>
</context>
<context>
    <name>XdgAutostart</name>
    <message>
        <source>Could not find the program&apos;s own path: %1</source>
        <translation>Der Pfad des Programms ist nicht zu finden: %1</translation>
    </message>
    <message>
        <source>Could not remove %1: %2</source>
        <translation>%1 konnte nicht entfernt werden: %2</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>no place for the instance&apos;s socket: %1</source>
        <translation>kein Ort für den Socket der Instanz: %1</translation>
    </message>
    <message>
        <source>Ravelstash is already running on this display; it was asked to open its settings.</source>
        <translation>Ravelstash läuft auf dieser Anzeige bereits; es wurde gebeten, seine Einstellungen zu öffnen.</translation>
    </message>
    <message>
        <source>Ravelstash is not running on this display</source>
        <translation>Ravelstash läuft auf dieser Anzeige nicht</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>X-Anzeige %1 kann nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>ravelstash::ClipboardItemRow</name>
    <message>
        <source>Pinned</source>
        <translation>Angeheftet</translation>
    </message>
    <message>
        <source>text</source>
        <extracomment>What a screen reader says of a row, after its text: the kind of entry.</extracomment>
        <translation>Text</translation>
    </message>
    <message>
        <source>%1 by %2 pixels</source>
        <translation>%1 mal %2 Pixel</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>other content</source>
        <translation>anderer Inhalt</translation>
    </message>
    <message>
        <source>pinned</source>
        <translation>angeheftet</translation>
    </message>
</context>
<context>
    <name>ravelstash::FilterField</name>
    <message>
        <source>Clear the filter</source>
        <translation>Filter leeren</translation>
    </message>
    <message>
        <source>Filter: %1</source>
        <translation>Filter: %1</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
</context>
<context>
    <name>ravelstash::HistoryView</name>
    <message>
        <source>Clipboard History</source>
        <translation>Zwischenablage-Verlauf</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alles leeren</translation>
    </message>
    <message>
        <source>Clears every entry except the pinned ones</source>
        <translation>Löscht alle Einträge außer den angehefteten</translation>
    </message>
    <message>
        <source>No Clipboard History</source>
        <translation>Kein Zwischenablage-Verlauf</translation>
    </message>
    <message>
        <source>Items you copy will appear here.</source>
        <translation>Was Sie kopieren, erscheint hier.</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>Plain Text</source>
        <extracomment>Key hints in the panel&apos;s footer name what a key does, in a word or two: &quot;Return Paste&quot;.</extracomment>
        <translation>Reiner Text</translation>
    </message>
    <message>
        <source>Pick</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Navigate</source>
        <translation>Navigieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Copy, then press %1 to paste</source>
        <translation>Kopieren, dann mit %1 einfügen</translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation>Als reinen Text einfügen</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Lösen</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Anheften</translation>
    </message>
</context>
<context>
    <name>ravelstash::QtPreferencesForm</name>
    <message>
        <source>Keyboard Shortcut</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Open clipboard history</source>
        <translation>Zwischenablage-Verlauf öffnen</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Maximum items</source>
        <translation>Höchstzahl an Einträgen</translation>
    </message>
    <message>
        <source>Maximum item size</source>
        <translation>Maximale Größe eines Eintrags</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Paste selected items automatically</source>
        <translation>Gewählte Einträge automatisch einfügen</translation>
    </message>
    <message>
        <source>Keep clipboard content when its application quits</source>
        <translation>Inhalt behalten, wenn sein Programm beendet wird</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Berechtigungen</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Automatic pasting available</source>
        <translation>Automatisches Einfügen verfügbar</translation>
    </message>
    <message>
        <source>Automatic pasting is not available</source>
        <translation>Automatisches Einfügen ist nicht verfügbar</translation>
    </message>
    <message>
        <source>It types %1 into the window in front (%2 into terminals, %3 into xterm and urxvt).</source>
        <translation>Es tippt %1 in das aktive Fenster (%2 in Terminals, %3 in xterm und urxvt).</translation>
    </message>
    <message>
        <source>Open clipboard history: %1</source>
        <translation>Zwischenablage-Verlauf öffnen: %1</translation>
    </message>
    <message>
        <source>Keep pinned entries when Ravelstash quits</source>
        <translation>Angeheftete Einträge beim Beenden behalten</translation>
    </message>
    <message>
        <source>Record selected text</source>
        <translation>Markierten Text aufnehmen</translation>
    </message>
    <message>
        <source>Keep the clipboard and the selection in step</source>
        <translation>Zwischenablage und Auswahl abgleichen</translation>
    </message>
</context>
</TS>
