<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>BackendChoice</name>
    <message>
        <source> (&quot;backend&quot;: &quot;%1&quot; in the settings file)</source>
        <extracomment>Follows the backend&apos;s name in a sentence: &quot;X11 was chosen (…), but …&quot;.</extracomment>
        <translation> (&quot;backend&quot;: &quot;%1&quot; dans le fichier de paramètres)</translation>
    </message>
    <message>
        <source>X11 was chosen%1, but DISPLAY is not set, so there is no X display to run on.</source>
        <extracomment>%1 says where X11 was chosen, with a space before it, or is empty.</extracomment>
        <translation>X11 a été choisi%1, mais DISPLAY n&apos;est pas défini&#xa0;: il n&apos;y a aucun affichage X sur lequel fonctionner.</translation>
    </message>
    <message>
        <source>Wayland was chosen%1, but WAYLAND_DISPLAY is not set, so there is no Wayland compositor to connect to.</source>
        <extracomment>%1 says where Wayland was chosen, with a space before it, or is empty.</extracomment>
        <translation>Wayland a été choisi%1, mais WAYLAND_DISPLAY n&apos;est pas défini&#xa0;: il n&apos;y a aucun compositeur Wayland auquel se connecter.</translation>
    </message>
    <message>
        <source>There is no display to run on: neither WAYLAND_DISPLAY nor DISPLAY is set.</source>
        <translation>Il n&apos;y a aucun affichage sur lequel fonctionner&#xa0;: ni WAYLAND_DISPLAY ni DISPLAY n&apos;est défini.</translation>
    </message>
    <message>
        <source>Cannot connect to the Wayland compositor at %1 (see the log).</source>
        <translation>Impossible de se connecter au compositeur Wayland sur %1 (voir le journal).</translation>
    </message>
    <message>
        <source>The Wayland compositor at %1 has no seat, so no clipboard to watch.</source>
        <translation>Le compositeur Wayland sur %1 n&apos;a pas de siège (seat), donc pas de presse-papiers à surveiller.</translation>
    </message>
    <message>
        <source>Only WAYLAND_SOCKET is set, which is one connection, and the program needs a second one for its windows: set WAYLAND_DISPLAY too.</source>
        <translation>Seul WAYLAND_SOCKET est défini, soit une seule connexion, et le programme en a besoin d&apos;une seconde pour ses fenêtres&#xa0;: définissez aussi WAYLAND_DISPLAY.</translation>
    </message>
    <message>
        <source>This Wayland compositor</source>
        <translation>Ce compositeur Wayland</translation>
    </message>
    <message>
        <source>This Wayland compositor (%1)</source>
        <translation>Ce compositeur Wayland (%1)</translation>
    </message>
    <message>
        <source>%1 offers neither %2 nor %3, through which a program watches the clipboard: start Ravelstash with --backend x11 to watch through XWayland, missing copies made in Wayland windows.</source>
        <extracomment>%1 is &quot;This Wayland compositor&quot;, %2 and %3 the names of two protocols.</extracomment>
        <translation>%1 ne propose ni %2 ni %3, par lesquels un programme surveille le presse-papiers&#xa0;: lancez Ravelstash avec --backend x11 pour surveiller via XWayland, sans les copies faites dans les fenêtres Wayland.</translation>
    </message>
</context>
<context>
    <name>ByteCountText</name>
    <message>
        <source>%1 KB</source>
        <translation>%1 ko</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 Go</translation>
    </message>
    <message>
        <source>%1 TB</source>
        <translation>%1 To</translation>
    </message>
    <message>
        <source>%1 PB</source>
        <translation>%1 Po</translation>
    </message>
    <message>
        <source>%1 EB</source>
        <translation>%1 Eo</translation>
    </message>
    <message>
        <source>Zero KB</source>
        <translation>Zéro ko</translation>
    </message>
    <message numerus="yes">
        <source>%Ln byte(s)</source>
        <translation>
            <numerusform>%Ln octet</numerusform>
            <numerusform>%Ln octets</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ClipboardItem</name>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Unknown content</source>
        <translation>Contenu inconnu</translation>
    </message>
</context>
<context>
    <name>ClipboardItemRow</name>
    <message numerus="yes">
        <source>%Ln character(s)</source>
        <translation>
            <numerusform>%Ln caractère</numerusform>
            <numerusform>%Ln caractères</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln fichier</numerusform>
            <numerusform>%Ln fichiers</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>option &apos;--backend&apos; needs a value: wayland or x11</source>
        <translation>l&apos;option «&#xa0;--backend&#xa0;» demande une valeur&#xa0;: wayland ou x11</translation>
    </message>
    <message>
        <source>option &apos;--backend&apos; given twice</source>
        <translation>l&apos;option «&#xa0;--backend&#xa0;» est donnée deux fois</translation>
    </message>
    <message>
        <source>unknown backend &apos;%1&apos;: wayland, x11 or auto</source>
        <translation>backend «&#xa0;%1&#xa0;» inconnu&#xa0;: wayland, x11 ou auto</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>option «&#xa0;%1&#xa0;» inconnue</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argument «&#xa0;%1&#xa0;» inattendu</translation>
    </message>
    <message>
        <source>only one option at a time</source>
        <translation>une seule option à la fois</translation>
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
        <translation>Usage&#xa0;: ravelstash [--backend wayland|x11] [OPTION]
Garde un historique du presse-papiers&#xa0;; Ctrl+Super+V l&apos;affiche.
Si Ravelstash fonctionne déjà sur cet affichage, OPTION lui est adressée.

  --toggle     afficher ou masquer l&apos;historique (lance Ravelstash au besoin)
  --settings   ouvrir la fenêtre des paramètres
  --quit       quitter le Ravelstash en cours
  -h, --help   afficher cette aide et quitter
  --version    afficher la version et quitter

  --backend wayland|x11|auto
               surveiller le presse-papiers via le protocole data-control de
               Wayland ou via le serveur X (XWayland sous Wayland)&#xa0;; auto, par
               défaut, prend Wayland là où la session le propose
</translation>
    </message>
</context>
<context>
    <name>GnomeHotkeyService</name>
    <message>
        <source>GNOME Shell already uses this shortcut: record another one.</source>
        <translation>GNOME Shell utilise déjà ce raccourci&#xa0;: enregistrez-en un autre.</translation>
    </message>
    <message>
        <source>GNOME Shell already uses this shortcut for “%1”: record another one.</source>
        <translation>GNOME Shell utilise déjà ce raccourci pour «&#xa0;%1&#xa0;»&#xa0;: enregistrez-en un autre.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension did not answer: log out and in again.</source>
        <translation>L&apos;extension GNOME Shell de Ravelstash n&apos;a pas répondu&#xa0;: fermez la session puis rouvrez-la.</translation>
    </message>
    <message>
        <source>Bound in GNOME Shell by Ravelstash&apos;s extension while Ravelstash runs.</source>
        <translation>Attribué dans GNOME Shell par l&apos;extension de Ravelstash tant que Ravelstash fonctionne.</translation>
    </message>
</context>
<context>
    <name>GnomeInput</name>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension does not answer, and GNOME lets no other program type into windows: choosing an entry puts it on the clipboard, and you paste it yourself. Enable the extension, then log out and in again.</source>
        <translation>L&apos;extension GNOME Shell de Ravelstash ne répond pas, et GNOME ne laisse aucun autre programme saisir dans les fenêtres&#xa0;: une entrée choisie est placée dans le presse-papiers, et vous la collez vous-même. Activez l&apos;extension, puis fermez la session et rouvrez-la.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension types the paste keystroke into the window in front: nothing needs to be granted. If it stops answering, log out and in again.</source>
        <translation>L&apos;extension GNOME Shell de Ravelstash tape le raccourci de collage dans la fenêtre au premier plan&#xa0;: aucune autorisation n&apos;est nécessaire. Si elle ne répond plus, fermez la session et rouvrez-la.</translation>
    </message>
</context>
<context>
    <name>HotkeyManager</name>
    <message>
        <source>The desktop is asking you to confirm the shortcut: answer its dialog.</source>
        <translation>Le bureau vous demande de confirmer le raccourci&#xa0;: répondez dans sa fenêtre de dialogue.</translation>
    </message>
    <message>
        <source>The desktop did not set up the shortcut (the log says why).</source>
        <translation>Le bureau n&apos;a pas défini le raccourci (le journal indique pourquoi).</translation>
    </message>
    <message>
        <source>Change it in the desktop&apos;s keyboard shortcut settings, where Ravelstash&apos;s shortcut is listed.</source>
        <translation>Modifiez-le dans les réglages des raccourcis clavier du bureau, où figure le raccourci de Ravelstash.</translation>
    </message>
    <message>
        <source>The shortcut is not set: the desktop&apos;s request was declined. Set one in the desktop&apos;s keyboard shortcut settings.</source>
        <translation>Le raccourci n&apos;est pas défini&#xa0;: la demande du bureau a été refusée. Définissez-en un dans les réglages des raccourcis clavier du bureau.</translation>
    </message>
    <message>
        <source>The shortcut is not set: the desktop&apos;s request was declined. Record a shortcut to be asked again.</source>
        <translation>Le raccourci n&apos;est pas défini&#xa0;: la demande du bureau a été refusée. Enregistrez un raccourci pour que la question vous soit reposée.</translation>
    </message>
</context>
<context>
    <name>HotkeyService</name>
    <message>
        <source>Another program already uses this shortcut: record another one.</source>
        <translation>Un autre programme utilise déjà ce raccourci&#xa0;: enregistrez-en un autre.</translation>
    </message>
    <message>
        <source>This shortcut could not be set up (the log says why): record another one.</source>
        <translation>Impossible de mettre en place ce raccourci (le journal indique pourquoi)&#xa0;: enregistrez-en un autre.</translation>
    </message>
</context>
<context>
    <name>InstancePaths</name>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>%1 is open to other users</source>
        <translation>%1 est accessible à d&apos;autres utilisateurs</translation>
    </message>
    <message>
        <source>%1: the path is too long for a socket</source>
        <translation>%1&#xa0;: le chemin est trop long pour un socket</translation>
    </message>
</context>
<context>
    <name>KeyDisplay</name>
    <message>
        <source>Key %1</source>
        <translation>Touche %1</translation>
    </message>
</context>
<context>
    <name>PortalHotkeyService</name>
    <message>
        <source>The desktop may ask you to confirm the shortcut; its own settings can change it.</source>
        <translation>L&apos;environnement de bureau peut vous demander de confirmer le raccourci&#xa0;; ses propres paramètres permettent de le modifier.</translation>
    </message>
    <message>
        <source>Show the clipboard history</source>
        <translation>Afficher l&apos;historique du presse-papiers</translation>
    </message>
</context>
<context>
    <name>PreferencesView</name>
    <message>
        <source>Type shortcut…</source>
        <translation>Tapez le raccourci…</translation>
    </message>
    <message>
        <source>Click, then press a key combination including %1, %2 or %3. Press %4 to cancel.</source>
        <translation>Cliquez, puis appuyez sur une combinaison de touches comprenant %1, %2 ou %3. Appuyez sur %4 pour annuler.</translation>
    </message>
    <message>
        <source>Types the paste keystroke into the window in front where the desktop allows it (see Permissions below). When off, selecting an item copies it and you press %1 yourself.</source>
        <translation>Tape le raccourci de collage dans la fenêtre au premier plan, là où le bureau le permet (voir Autorisations ci-dessous). Désactivé, choisir un élément le copie et vous appuyez vous-même sur %1.</translation>
    </message>
    <message>
        <source>Could not update login item: %1</source>
        <translation>Impossible de mettre à jour le lancement à l&apos;ouverture de session&#xa0;: %1</translation>
    </message>
    <message>
        <source>Pinned entries are saved in a file only you can read; turning this off deletes it.</source>
        <translation>Les entrées épinglées sont enregistrées dans un fichier que vous seul pouvez lire&#xa0;; désactiver cette option le supprime.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>The desktop keeps this shortcut: click to change it in its settings.</source>
        <translation>Le bureau gère ce raccourci&#xa0;: cliquez pour le modifier dans ses réglages.</translation>
    </message>
    <message>
        <source>The selection is not available on this desktop: Ravelstash can neither see nor set it here.</source>
        <translation>La sélection n&apos;est pas disponible sur ce bureau&#xa0;: Ravelstash ne peut ni la voir ni la définir ici.</translation>
    </message>
    <message>
        <source>The selection is the text you select with the mouse, which the middle button pastes. Images and files stay on the clipboard only.</source>
        <translation>La sélection est le texte que vous sélectionnez à la souris, celui que colle le bouton du milieu. Les images et les fichiers restent dans le presse-papiers seulement.</translation>
    </message>
</context>
<context>
    <name>PreferencesWindowController</name>
    <message>
        <source>Ravelstash Settings</source>
        <translation>Paramètres de Ravelstash</translation>
    </message>
</context>
<context>
    <name>ShellExtensionClient</name>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension is not running: enable it with &apos;gnome-extensions enable ravelstash@ravelstash.github.io&apos; and log out and in again.</source>
        <translation>L&apos;extension GNOME Shell de Ravelstash n&apos;est pas active&#xa0;: activez-la avec &apos;gnome-extensions enable ravelstash@ravelstash.github.io&apos;, puis fermez la session et rouvrez-la.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension refused this program: it answers only the Ravelstash it was installed with.</source>
        <translation>L&apos;extension GNOME Shell de Ravelstash a refusé ce programme&#xa0;: elle ne répond qu&apos;au Ravelstash avec lequel elle a été installée.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension is from another release of Ravelstash: log out and in again after updating, so that the shell loads the installed one.</source>
        <translation>L&apos;extension GNOME Shell de Ravelstash provient d&apos;une autre version de Ravelstash&#xa0;: après la mise à jour, fermez la session et rouvrez-la pour que le Shell charge celle qui est installée.</translation>
    </message>
    <message>
        <source>GNOME Shell %1 does not run Ravelstash&apos;s extension, which is not made for this release of GNOME: install the Ravelstash made for it, or report this to Ravelstash&apos;s developers.</source>
        <translation>GNOME Shell %1 n&apos;exécute pas l&apos;extension de Ravelstash, qui n&apos;est pas faite pour cette version de GNOME&#xa0;: installez le Ravelstash fait pour elle, ou signalez-le aux développeurs de Ravelstash.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s extension failed to start in GNOME Shell %1 (the shell&apos;s error is in Ravelstash&apos;s log): install the Ravelstash made for this release of GNOME, or report this to Ravelstash&apos;s developers.</source>
        <translation>L&apos;extension de Ravelstash n&apos;a pas pu démarrer dans GNOME Shell %1 (l&apos;erreur du Shell figure dans le journal de Ravelstash)&#xa0;: installez le Ravelstash fait pour cette version de GNOME, ou signalez-le aux développeurs de Ravelstash.</translation>
    </message>
</context>
<context>
    <name>SocketInstanceChannel</name>
    <message>
        <source>cannot make a socket: %1</source>
        <translation>impossible de créer un socket&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 is served by another user</source>
        <translation>%1 est servi par un autre utilisateur</translation>
    </message>
    <message>
        <source>the running instance did not take the request: %1</source>
        <translation>l&apos;instance en cours n&apos;a pas accepté la demande&#xa0;: %1</translation>
    </message>
    <message>
        <source>the running instance did not answer</source>
        <translation>l&apos;instance en cours n&apos;a pas répondu</translation>
    </message>
    <message>
        <source>the running instance answered: %1</source>
        <translation>l&apos;instance en cours a répondu&#xa0;: %1</translation>
    </message>
    <message>
        <source>the running instance did not end in time</source>
        <translation>l&apos;instance en cours ne s&apos;est pas terminée à temps</translation>
    </message>
    <message>
        <source>the running instance is too busy to answer</source>
        <translation>l&apos;instance en cours est trop occupée pour répondre</translation>
    </message>
    <message>
        <source>another instance holds %1 but does not answer</source>
        <translation>une autre instance détient %1 mais ne répond pas</translation>
    </message>
    <message>
        <source>cannot watch the socket: %1</source>
        <translation>impossible de surveiller le socket&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>StatusItemController</name>
    <message>
        <source>Show Clipboard History</source>
        <translation>Afficher l&apos;historique du presse-papiers</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Effacer l&apos;historique</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Paramètres…</translation>
    </message>
    <message>
        <source>Quit Ravelstash</source>
        <translation>Quitter Ravelstash</translation>
    </message>
</context>
<context>
    <name>SwayHotkeyService</name>
    <message>
        <source>Bound in sway while Ravelstash runs, in place of any binding of the same keys.</source>
        <translation>Attribué dans sway tant que Ravelstash fonctionne, à la place de tout raccourci sur les mêmes touches.</translation>
    </message>
</context>
<context>
    <name>TextPreview</name>
    <message>
        <source>(whitespace)</source>
        <translation>(espaces)</translation>
    </message>
</context>
<context>
    <name>WaylandBackend</name>
    <message>
        <source>the Wayland compositor lacks what the program needs (see the log)</source>
        <translation>il manque au compositeur Wayland ce dont le programme a besoin (voir le journal)</translation>
    </message>
</context>
<context>
    <name>WaylandHotkeyService</name>
    <message>
        <source>This desktop lets no program set a global shortcut: bind a key to &quot;ravelstash --toggle&quot; in its keyboard settings.</source>
        <translation>Ce bureau ne permet à aucun programme de définir un raccourci global&#xa0;: associez une touche à «&#xa0;ravelstash --toggle&#xa0;» dans ses paramètres du clavier.</translation>
    </message>
    <message>
        <source>labwc lets no program set a global shortcut: add the line below to the &lt;keyboard&gt; section of ~/.config/labwc/rc.xml, then run &quot;labwc --reconfigure&quot;.</source>
        <translation>labwc ne permet à aucun programme de définir un raccourci global&#xa0;: ajoutez la ligne ci-dessous à la section &lt;keyboard&gt; de ~/.config/labwc/rc.xml, puis lancez «&#xa0;labwc --reconfigure&#xa0;».</translation>
    </message>
</context>
<context>
    <name>WaylandInputSynthesizer</name>
    <message>
        <source>Ravelstash types the paste keystroke through the compositor&apos;s virtual keyboard: nothing needs to be granted.</source>
        <translation>Ravelstash tape le raccourci de collage via le clavier virtuel du compositeur&#xa0;: aucune autorisation n&apos;est nécessaire.</translation>
    </message>
    <message>
        <source>KWin lets Ravelstash type the paste keystroke through its fake input, which it grants to the installed program by its desktop entry.</source>
        <translation>KWin laisse Ravelstash taper le raccourci de collage via sa saisie simulée (fake input), qu&apos;il accorde au programme installé d&apos;après son fichier .desktop.</translation>
    </message>
    <message>
        <source>KWin lets only the installed Ravelstash type into other windows (its desktop entry asks for it): choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>KWin ne laisse que le Ravelstash installé saisir dans d&apos;autres fenêtres (son fichier .desktop le demande)&#xa0;: une entrée choisie est placée dans le presse-papiers, et vous la collez vous-même.</translation>
    </message>
    <message>
        <source>This desktop lets no program type into other windows: choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>Ce bureau ne laisse aucun programme saisir dans d&apos;autres fenêtres&#xa0;: une entrée choisie est placée dans le presse-papiers, et vous la collez vous-même.</translation>
    </message>
</context>
<context>
    <name>X11Backend</name>
    <message>
        <source>the X server lacks what the program needs (see the log)</source>
        <translation>il manque au serveur X ce dont le programme a besoin (voir le journal)</translation>
    </message>
</context>
<context>
    <name>X11InputSynthesizer</name>
    <message>
        <source>This X server has no XTEST extension, which typing into other windows needs: choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>Ce serveur X n&apos;a pas l&apos;extension XTEST, nécessaire pour saisir dans d&apos;autres fenêtres&#xa0;: une entrée choisie est placée dans le presse-papiers, et vous la collez vous-même.</translation>
    </message>
    <message>
        <source>Ravelstash types the paste keystroke through the X server&apos;s XTEST extension: nothing needs to be granted.</source>
        <translation>Ravelstash tape le raccourci de collage via l&apos;extension XTEST du serveur X&#xa0;: aucune autorisation n&apos;est nécessaire.</translation>
    </message>
</context>
<context>
    <name>XdgAutostart</name>
    <message>
        <source>Could not find the program&apos;s own path: %1</source>
        <translation>Impossible de trouver le chemin du programme&#xa0;: %1</translation>
    </message>
    <message>
        <source>Could not remove %1: %2</source>
        <translation>Impossible de supprimer %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>no place for the instance&apos;s socket: %1</source>
        <translation>aucun emplacement pour le socket de l&apos;instance&#xa0;: %1</translation>
    </message>
    <message>
        <source>Ravelstash is already running on this display; it was asked to open its settings.</source>
        <translation>Ravelstash fonctionne déjà sur cet affichage&#xa0;; il lui a été demandé d&apos;ouvrir ses paramètres.</translation>
    </message>
    <message>
        <source>Ravelstash is not running on this display</source>
        <translation>Ravelstash ne fonctionne pas sur cet affichage</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>impossible d&apos;ouvrir l&apos;affichage X %1</translation>
    </message>
</context>
<context>
    <name>ravelstash::ClipboardItemRow</name>
    <message>
        <source>Pinned</source>
        <translation>Épinglé</translation>
    </message>
    <message>
        <source>text</source>
        <extracomment>What a screen reader says of a row, after its text: the kind of entry.</extracomment>
        <translation>texte</translation>
    </message>
    <message>
        <source>%1 by %2 pixels</source>
        <translation>%1 pixels sur %2</translation>
    </message>
    <message>
        <source>file</source>
        <translation>fichier</translation>
    </message>
    <message>
        <source>files</source>
        <translation>fichiers</translation>
    </message>
    <message>
        <source>other content</source>
        <translation>autre contenu</translation>
    </message>
    <message>
        <source>pinned</source>
        <translation>épinglé</translation>
    </message>
</context>
<context>
    <name>ravelstash::FilterField</name>
    <message>
        <source>Clear the filter</source>
        <translation>Effacer le filtre</translation>
    </message>
    <message>
        <source>Filter: %1</source>
        <translation>Filtre&#xa0;: %1</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtre</translation>
    </message>
</context>
<context>
    <name>ravelstash::HistoryView</name>
    <message>
        <source>Clipboard History</source>
        <translation>Historique du presse-papiers</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>Clears every entry except the pinned ones</source>
        <translation>Efface toutes les entrées sauf celles qui sont épinglées</translation>
    </message>
    <message>
        <source>No Clipboard History</source>
        <translation>Aucun historique du presse-papiers</translation>
    </message>
    <message>
        <source>Items you copy will appear here.</source>
        <translation>Les éléments que vous copiez apparaîtront ici.</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>Plain Text</source>
        <extracomment>Key hints in the panel&apos;s footer name what a key does, in a word or two: &quot;Return Paste&quot;.</extracomment>
        <translation>Texte brut</translation>
    </message>
    <message>
        <source>Pick</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Navigate</source>
        <translation>Naviguer</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Copy, then press %1 to paste</source>
        <translation>Copier, puis %1 pour coller</translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation>Coller en texte brut</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Désépingler</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Épingler</translation>
    </message>
</context>
<context>
    <name>ravelstash::QtPreferencesForm</name>
    <message>
        <source>Keyboard Shortcut</source>
        <translation>Raccourci clavier</translation>
    </message>
    <message>
        <source>Open clipboard history</source>
        <translation>Ouvrir l&apos;historique du presse-papiers</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Maximum items</source>
        <translation>Nombre maximal d&apos;éléments</translation>
    </message>
    <message>
        <source>Maximum item size</source>
        <translation>Taille maximale d&apos;un élément</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Paste selected items automatically</source>
        <translation>Coller automatiquement les éléments choisis</translation>
    </message>
    <message>
        <source>Keep clipboard content when its application quits</source>
        <translation>Garder le contenu quand son application se ferme</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Lancer à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Autorisations</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>Automatic pasting available</source>
        <translation>Collage automatique disponible</translation>
    </message>
    <message>
        <source>Automatic pasting is not available</source>
        <translation>Le collage automatique n&apos;est pas disponible</translation>
    </message>
    <message>
        <source>It types %1 into the window in front (%2 into terminals, %3 into xterm and urxvt).</source>
        <translation>Il tape %1 dans la fenêtre au premier plan (%2 dans les terminaux, %3 dans xterm et urxvt).</translation>
    </message>
    <message>
        <source>Open clipboard history: %1</source>
        <translation>Ouvrir l&apos;historique du presse-papiers&#xa0;: %1</translation>
    </message>
    <message>
        <source>Keep pinned entries when Ravelstash quits</source>
        <translation>Garder les entrées épinglées quand Ravelstash se ferme</translation>
    </message>
    <message>
        <source>Record selected text</source>
        <translation>Enregistrer le texte sélectionné</translation>
    </message>
    <message>
        <source>Keep the clipboard and the selection in step</source>
        <translation>Garder le presse-papiers et la sélection synchronisés</translation>
    </message>
</context>
</TS>
