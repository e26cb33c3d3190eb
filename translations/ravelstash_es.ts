<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>BackendChoice</name>
    <message>
        <source> (&quot;backend&quot;: &quot;%1&quot; in the settings file)</source>
        <extracomment>Follows the backend&apos;s name in a sentence: &quot;X11 was chosen (…), but …&quot;.</extracomment>
        <translation> (&quot;backend&quot;: &quot;%1&quot; en el archivo de configuración)</translation>
    </message>
    <message>
        <source>X11 was chosen%1, but DISPLAY is not set, so there is no X display to run on.</source>
        <extracomment>%1 says where X11 was chosen, with a space before it, or is empty.</extracomment>
        <translation>Se eligió X11%1, pero DISPLAY no está definida, así que no hay ninguna pantalla X en la que ejecutarse.</translation>
    </message>
    <message>
        <source>Wayland was chosen%1, but WAYLAND_DISPLAY is not set, so there is no Wayland compositor to connect to.</source>
        <extracomment>%1 says where Wayland was chosen, with a space before it, or is empty.</extracomment>
        <translation>Se eligió Wayland%1, pero WAYLAND_DISPLAY no está definida, así que no hay ningún compositor Wayland al que conectarse.</translation>
    </message>
    <message>
        <source>There is no display to run on: neither WAYLAND_DISPLAY nor DISPLAY is set.</source>
        <translation>No hay ninguna pantalla en la que ejecutarse: no están definidas ni WAYLAND_DISPLAY ni DISPLAY.</translation>
    </message>
    <message>
        <source>Cannot connect to the Wayland compositor at %1 (see the log).</source>
        <translation>No se puede conectar con el compositor Wayland en %1 (consulte el registro).</translation>
    </message>
    <message>
        <source>The Wayland compositor at %1 has no seat, so no clipboard to watch.</source>
        <translation>El compositor Wayland en %1 no tiene ningún asiento (seat), así que no hay portapapeles que vigilar.</translation>
    </message>
    <message>
        <source>Only WAYLAND_SOCKET is set, which is one connection, and the program needs a second one for its windows: set WAYLAND_DISPLAY too.</source>
        <translation>Solo está definida WAYLAND_SOCKET, que es una única conexión, y el programa necesita otra para sus ventanas: defina también WAYLAND_DISPLAY.</translation>
    </message>
    <message>
        <source>This Wayland compositor</source>
        <translation>Este compositor Wayland</translation>
    </message>
    <message>
        <source>This Wayland compositor (%1)</source>
        <translation>Este compositor Wayland (%1)</translation>
    </message>
    <message>
        <source>%1 offers neither %2 nor %3, through which a program watches the clipboard: start Ravelstash with --backend x11 to watch through XWayland, missing copies made in Wayland windows.</source>
        <extracomment>%1 is &quot;This Wayland compositor&quot;, %2 and %3 the names of two protocols.</extracomment>
        <translation>%1 no ofrece ni %2 ni %3, mediante los que un programa vigila el portapapeles: inicie Ravelstash con --backend x11 para vigilarlo a través de XWayland, sin las copias hechas en ventanas Wayland.</translation>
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
        <translation>Cero kB</translation>
    </message>
    <message numerus="yes">
        <source>%Ln byte(s)</source>
        <translation>
            <numerusform>%Ln byte</numerusform>
            <numerusform>%Ln bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ClipboardItem</name>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Unknown content</source>
        <translation>Contenido desconocido</translation>
    </message>
</context>
<context>
    <name>ClipboardItemRow</name>
    <message numerus="yes">
        <source>%Ln character(s)</source>
        <translation>
            <numerusform>%Ln carácter</numerusform>
            <numerusform>%Ln caracteres</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln archivo</numerusform>
            <numerusform>%Ln archivos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>option &apos;--backend&apos; needs a value: wayland or x11</source>
        <translation>la opción «--backend» necesita un valor: wayland o x11</translation>
    </message>
    <message>
        <source>option &apos;--backend&apos; given twice</source>
        <translation>la opción «--backend» se indicó dos veces</translation>
    </message>
    <message>
        <source>unknown backend &apos;%1&apos;: wayland, x11 or auto</source>
        <translation>backend «%1» desconocido: wayland, x11 o auto</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>opción «%1» desconocida</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento «%1» inesperado</translation>
    </message>
    <message>
        <source>only one option at a time</source>
        <translation>solo una opción cada vez</translation>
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
        <translation>Uso: ravelstash [--backend wayland|x11] [OPCIÓN]
Guarda un historial del portapapeles; Ctrl+Super+V lo muestra.
Si Ravelstash ya se ejecuta en esta pantalla, OPCIÓN es una petición para él.

  --toggle     mostrar u ocultar el historial (inicia Ravelstash si hace falta)
  --settings   abrir la ventana de configuración
  --quit       cerrar el Ravelstash en ejecución
  -h, --help   mostrar esta ayuda y salir
  --version    mostrar la versión y salir

  --backend wayland|x11|auto
               vigilar el portapapeles mediante el protocolo data-control de
               Wayland o mediante el servidor X (XWayland en Wayland); auto, el
               predeterminado, elige Wayland donde la sesión lo ofrece
</translation>
    </message>
</context>
<context>
    <name>GnomeHotkeyService</name>
    <message>
        <source>GNOME Shell already uses this shortcut: record another one.</source>
        <translation>GNOME Shell ya usa este atajo: grabe otro.</translation>
    </message>
    <message>
        <source>GNOME Shell already uses this shortcut for “%1”: record another one.</source>
        <translation>GNOME Shell ya usa este atajo para «%1»: grabe otro.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension did not answer: log out and in again.</source>
        <translation>La extensión de GNOME Shell de Ravelstash no respondió: cierre la sesión y vuelva a entrar.</translation>
    </message>
    <message>
        <source>Bound in GNOME Shell by Ravelstash&apos;s extension while Ravelstash runs.</source>
        <translation>Asignado en GNOME Shell por la extensión de Ravelstash mientras Ravelstash se ejecuta.</translation>
    </message>
</context>
<context>
    <name>GnomeInput</name>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension does not answer, and GNOME lets no other program type into windows: choosing an entry puts it on the clipboard, and you paste it yourself. Enable the extension, then log out and in again.</source>
        <translation>La extensión de GNOME Shell de Ravelstash no responde y GNOME no deja que ningún otro programa escriba en las ventanas: al elegir una entrada, esta se pone en el portapapeles y la pega usted. Active la extensión y luego cierre la sesión y vuelva a entrar.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension types the paste keystroke into the window in front: nothing needs to be granted. If it stops answering, log out and in again.</source>
        <translation>La extensión de GNOME Shell de Ravelstash escribe el atajo de pegar en la ventana activa: no hace falta conceder nada. Si deja de responder, cierre la sesión y vuelva a entrar.</translation>
    </message>
</context>
<context>
    <name>HotkeyManager</name>
    <message>
        <source>The desktop is asking you to confirm the shortcut: answer its dialog.</source>
        <translation>El escritorio le pide que confirme el atajo: responda en su diálogo.</translation>
    </message>
    <message>
        <source>The desktop did not set up the shortcut (the log says why).</source>
        <translation>El escritorio no configuró el atajo (el registro indica por qué).</translation>
    </message>
    <message>
        <source>Change it in the desktop&apos;s keyboard shortcut settings, where Ravelstash&apos;s shortcut is listed.</source>
        <translation>Cámbielo en los ajustes de atajos de teclado del escritorio, donde aparece el atajo de Ravelstash.</translation>
    </message>
    <message>
        <source>The shortcut is not set: the desktop&apos;s request was declined. Set one in the desktop&apos;s keyboard shortcut settings.</source>
        <translation>El atajo no está configurado: se rechazó la solicitud del escritorio. Configure uno en los ajustes de atajos de teclado del escritorio.</translation>
    </message>
    <message>
        <source>The shortcut is not set: the desktop&apos;s request was declined. Record a shortcut to be asked again.</source>
        <translation>El atajo no está configurado: se rechazó la solicitud del escritorio. Grabe un atajo para que se lo vuelva a preguntar.</translation>
    </message>
</context>
<context>
    <name>HotkeyService</name>
    <message>
        <source>Another program already uses this shortcut: record another one.</source>
        <translation>Otro programa ya usa este atajo: grabe otro.</translation>
    </message>
    <message>
        <source>This shortcut could not be set up (the log says why): record another one.</source>
        <translation>No se pudo configurar este atajo (el registro indica por qué): grabe otro.</translation>
    </message>
</context>
<context>
    <name>InstancePaths</name>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 no es una carpeta</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 pertenece a otro usuario</translation>
    </message>
    <message>
        <source>%1 is open to other users</source>
        <translation>otros usuarios pueden acceder a %1</translation>
    </message>
    <message>
        <source>%1: the path is too long for a socket</source>
        <translation>%1: la ruta es demasiado larga para un socket</translation>
    </message>
</context>
<context>
    <name>KeyDisplay</name>
    <message>
        <source>Key %1</source>
        <translation>Tecla %1</translation>
    </message>
</context>
<context>
    <name>PortalHotkeyService</name>
    <message>
        <source>The desktop may ask you to confirm the shortcut; its own settings can change it.</source>
        <translation>El escritorio puede pedirle que confirme el atajo; su propia configuración permite cambiarlo.</translation>
    </message>
    <message>
        <source>Show the clipboard history</source>
        <translation>Mostrar el historial del portapapeles</translation>
    </message>
</context>
<context>
    <name>PreferencesView</name>
    <message>
        <source>Type shortcut…</source>
        <translation>Pulse el atajo…</translation>
    </message>
    <message>
        <source>Click, then press a key combination including %1, %2 or %3. Press %4 to cancel.</source>
        <translation>Haga clic y luego pulse una combinación de teclas que incluya %1, %2 o %3. Pulse %4 para cancelar.</translation>
    </message>
    <message>
        <source>Types the paste keystroke into the window in front where the desktop allows it (see Permissions below). When off, selecting an item copies it and you press %1 yourself.</source>
        <translation>Escribe el atajo de pegar en la ventana activa donde el escritorio lo permite (vea Permisos más abajo). Si está desactivado, al elegir un elemento se copia y usted pulsa %1.</translation>
    </message>
    <message>
        <source>Could not update login item: %1</source>
        <translation>No se pudo actualizar el inicio automático: %1</translation>
    </message>
    <message>
        <source>Pinned entries are saved in a file only you can read; turning this off deletes it.</source>
        <translation>Las entradas fijadas se guardan en un archivo que solo usted puede leer; al desactivar esta opción, se elimina.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>The desktop keeps this shortcut: click to change it in its settings.</source>
        <translation>El escritorio gestiona este atajo: haga clic para cambiarlo en sus ajustes.</translation>
    </message>
    <message>
        <source>The selection is not available on this desktop: Ravelstash can neither see nor set it here.</source>
        <translation>La selección no está disponible en este escritorio: Ravelstash no puede verla ni establecerla aquí.</translation>
    </message>
    <message>
        <source>The selection is the text you select with the mouse, which the middle button pastes. Images and files stay on the clipboard only.</source>
        <translation>La selección es el texto que selecciona con el ratón, el que pega el botón central. Las imágenes y los archivos se quedan solo en el portapapeles.</translation>
    </message>
</context>
<context>
    <name>PreferencesWindowController</name>
    <message>
        <source>Ravelstash Settings</source>
        <translation>Configuración de Ravelstash</translation>
    </message>
</context>
<context>
    <name>ShellExtensionClient</name>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension is not running: enable it with &apos;gnome-extensions enable ravelstash@ravelstash.github.io&apos; and log out and in again.</source>
        <translation>La extensión de GNOME Shell de Ravelstash no está en marcha: actívela con &apos;gnome-extensions enable ravelstash@ravelstash.github.io&apos; y luego cierre la sesión y vuelva a entrar.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension refused this program: it answers only the Ravelstash it was installed with.</source>
        <translation>La extensión de GNOME Shell de Ravelstash rechazó este programa: solo responde al Ravelstash con el que se instaló.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension is from another release of Ravelstash: log out and in again after updating, so that the shell loads the installed one.</source>
        <translation>La extensión de GNOME Shell de Ravelstash es de otra versión de Ravelstash: tras actualizar, cierre la sesión y vuelva a entrar para que el Shell cargue la instalada.</translation>
    </message>
    <message>
        <source>GNOME Shell %1 does not run Ravelstash&apos;s extension, which is not made for this release of GNOME: install the Ravelstash made for it, or report this to Ravelstash&apos;s developers.</source>
        <translation>GNOME Shell %1 no ejecuta la extensión de Ravelstash, que no está hecha para esta versión de GNOME: instale el Ravelstash hecho para ella o informe de ello a los desarrolladores de Ravelstash.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s extension failed to start in GNOME Shell %1 (the shell&apos;s error is in Ravelstash&apos;s log): install the Ravelstash made for this release of GNOME, or report this to Ravelstash&apos;s developers.</source>
        <translation>La extensión de Ravelstash no pudo iniciarse en GNOME Shell %1 (el error del Shell está en el registro de Ravelstash): instale el Ravelstash hecho para esta versión de GNOME o informe de ello a los desarrolladores de Ravelstash.</translation>
    </message>
</context>
<context>
    <name>SocketInstanceChannel</name>
    <message>
        <source>cannot make a socket: %1</source>
        <translation>no se puede crear un socket: %1</translation>
    </message>
    <message>
        <source>%1 is served by another user</source>
        <translation>%1 lo atiende otro usuario</translation>
    </message>
    <message>
        <source>the running instance did not take the request: %1</source>
        <translation>la instancia en ejecución no aceptó la petición: %1</translation>
    </message>
    <message>
        <source>the running instance did not answer</source>
        <translation>la instancia en ejecución no respondió</translation>
    </message>
    <message>
        <source>the running instance answered: %1</source>
        <translation>la instancia en ejecución respondió: %1</translation>
    </message>
    <message>
        <source>the running instance did not end in time</source>
        <translation>la instancia en ejecución no terminó a tiempo</translation>
    </message>
    <message>
        <source>the running instance is too busy to answer</source>
        <translation>la instancia en ejecución está demasiado ocupada para responder</translation>
    </message>
    <message>
        <source>another instance holds %1 but does not answer</source>
        <translation>otra instancia tiene %1 pero no responde</translation>
    </message>
    <message>
        <source>cannot watch the socket: %1</source>
        <translation>no se puede vigilar el socket: %1</translation>
    </message>
</context>
<context>
    <name>StatusItemController</name>
    <message>
        <source>Show Clipboard History</source>
        <translation>Mostrar el historial del portapapeles</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Borrar el historial</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configuración…</translation>
    </message>
    <message>
        <source>Quit Ravelstash</source>
        <translation>Salir de Ravelstash</translation>
    </message>
</context>
<context>
    <name>SwayHotkeyService</name>
    <message>
        <source>Bound in sway while Ravelstash runs, in place of any binding of the same keys.</source>
        <translation>Asignado en sway mientras Ravelstash se ejecuta, en lugar de cualquier asignación de las mismas teclas.</translation>
    </message>
</context>
<context>
    <name>TextPreview</name>
    <message>
        <source>(whitespace)</source>
        <translation>(espacios en blanco)</translation>
    </message>
</context>
<context>
    <name>WaylandBackend</name>
    <message>
        <source>the Wayland compositor lacks what the program needs (see the log)</source>
        <translation>al compositor Wayland le falta lo que el programa necesita (consulte el registro)</translation>
    </message>
</context>
<context>
    <name>WaylandHotkeyService</name>
    <message>
        <source>This desktop lets no program set a global shortcut: bind a key to &quot;ravelstash --toggle&quot; in its keyboard settings.</source>
        <translation>Este escritorio no deja que ningún programa establezca un atajo global: asigne una tecla a «ravelstash --toggle» en su configuración del teclado.</translation>
    </message>
    <message>
        <source>labwc lets no program set a global shortcut: add the line below to the &lt;keyboard&gt; section of ~/.config/labwc/rc.xml, then run &quot;labwc --reconfigure&quot;.</source>
        <translation>labwc no deja que ningún programa establezca un atajo global: añada la línea de abajo a la sección &lt;keyboard&gt; de ~/.config/labwc/rc.xml y después ejecute «labwc --reconfigure».</translation>
    </message>
</context>
<context>
    <name>WaylandInputSynthesizer</name>
    <message>
        <source>Ravelstash types the paste keystroke through the compositor&apos;s virtual keyboard: nothing needs to be granted.</source>
        <translation>Ravelstash escribe el atajo de pegar mediante el teclado virtual del compositor: no hace falta conceder nada.</translation>
    </message>
    <message>
        <source>KWin lets Ravelstash type the paste keystroke through its fake input, which it grants to the installed program by its desktop entry.</source>
        <translation>KWin deja que Ravelstash escriba el atajo de pegar mediante su entrada simulada (fake input), que concede al programa instalado por su archivo .desktop.</translation>
    </message>
    <message>
        <source>KWin lets only the installed Ravelstash type into other windows (its desktop entry asks for it): choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>KWin solo deja escribir en otras ventanas al Ravelstash instalado (su archivo .desktop lo solicita): al elegir una entrada, esta se pone en el portapapeles y la pega usted.</translation>
    </message>
    <message>
        <source>This desktop lets no program type into other windows: choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>Este escritorio no deja que ningún programa escriba en otras ventanas: al elegir una entrada, esta se pone en el portapapeles y la pega usted.</translation>
    </message>
</context>
<context>
    <name>X11Backend</name>
    <message>
        <source>the X server lacks what the program needs (see the log)</source>
        <translation>al servidor X le falta lo que el programa necesita (consulte el registro)</translation>
    </message>
</context>
<context>
    <name>X11InputSynthesizer</name>
    <message>
        <source>This X server has no XTEST extension, which typing into other windows needs: choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>Este servidor X no tiene la extensión XTEST, necesaria para escribir en otras ventanas: al elegir una entrada, esta se pone en el portapapeles y la pega usted.</translation>
    </message>
    <message>
        <source>Ravelstash types the paste keystroke through the X server&apos;s XTEST extension: nothing needs to be granted.</source>
        <translation>Ravelstash escribe el atajo de pegar mediante la extensión XTEST del servidor X: no hace falta conceder nada.</translation>
    </message>
</context>
<context>
    <name>XdgAutostart</name>
    <message>
        <source>Could not find the program&apos;s own path: %1</source>
        <translation>No se encontró la ruta del propio programa: %1</translation>
    </message>
    <message>
        <source>Could not remove %1: %2</source>
        <translation>No se pudo quitar %1: %2</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>no place for the instance&apos;s socket: %1</source>
        <translation>no hay sitio para el socket de la instancia: %1</translation>
    </message>
    <message>
        <source>Ravelstash is already running on this display; it was asked to open its settings.</source>
        <translation>Ravelstash ya se está ejecutando en esta pantalla; se le ha pedido que abra su configuración.</translation>
    </message>
    <message>
        <source>Ravelstash is not running on this display</source>
        <translation>Ravelstash no se está ejecutando en esta pantalla</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>no se puede abrir la pantalla X %1</translation>
    </message>
</context>
<context>
    <name>ravelstash::ClipboardItemRow</name>
    <message>
        <source>Pinned</source>
        <translation>Fijado</translation>
    </message>
    <message>
        <source>text</source>
        <extracomment>What a screen reader says of a row, after its text: the kind of entry.</extracomment>
        <translation>texto</translation>
    </message>
    <message>
        <source>%1 by %2 pixels</source>
        <translation>%1 por %2 píxeles</translation>
    </message>
    <message>
        <source>file</source>
        <translation>archivo</translation>
    </message>
    <message>
        <source>files</source>
        <translation>archivos</translation>
    </message>
    <message>
        <source>other content</source>
        <translation>otro contenido</translation>
    </message>
    <message>
        <source>pinned</source>
        <translation>fijado</translation>
    </message>
</context>
<context>
    <name>ravelstash::FilterField</name>
    <message>
        <source>Clear the filter</source>
        <translation>Borrar el filtro</translation>
    </message>
    <message>
        <source>Filter: %1</source>
        <translation>Filtro: %1</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
</context>
<context>
    <name>ravelstash::HistoryView</name>
    <message>
        <source>Clipboard History</source>
        <translation>Historial del portapapeles</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Borrar todo</translation>
    </message>
    <message>
        <source>Clears every entry except the pinned ones</source>
        <translation>Borra todas las entradas salvo las fijadas</translation>
    </message>
    <message>
        <source>No Clipboard History</source>
        <translation>Sin historial del portapapeles</translation>
    </message>
    <message>
        <source>Items you copy will appear here.</source>
        <translation>Lo que copie aparecerá aquí.</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Sin coincidencias</translation>
    </message>
    <message>
        <source>Plain Text</source>
        <extracomment>Key hints in the panel&apos;s footer name what a key does, in a word or two: &quot;Return Paste&quot;.</extracomment>
        <translation>Sin formato</translation>
    </message>
    <message>
        <source>Pick</source>
        <translation>Elegir</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Navigate</source>
        <translation>Navegar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Copy, then press %1 to paste</source>
        <translation>Copiar y pulsar %1 para pegar</translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation>Pegar sin formato</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Desfijar</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Fijar</translation>
    </message>
</context>
<context>
    <name>ravelstash::QtPreferencesForm</name>
    <message>
        <source>Keyboard Shortcut</source>
        <translation>Atajo de teclado</translation>
    </message>
    <message>
        <source>Open clipboard history</source>
        <translation>Abrir el historial del portapapeles</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Maximum items</source>
        <translation>Número máximo de elementos</translation>
    </message>
    <message>
        <source>Maximum item size</source>
        <translation>Tamaño máximo de un elemento</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Paste selected items automatically</source>
        <translation>Pegar automáticamente los elementos elegidos</translation>
    </message>
    <message>
        <source>Keep clipboard content when its application quits</source>
        <translation>Conservar el contenido al cerrarse su aplicación</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permisos</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Automatic pasting available</source>
        <translation>Pegado automático disponible</translation>
    </message>
    <message>
        <source>Automatic pasting is not available</source>
        <translation>El pegado automático no está disponible</translation>
    </message>
    <message>
        <source>It types %1 into the window in front (%2 into terminals, %3 into xterm and urxvt).</source>
        <translation>Escribe %1 en la ventana activa (%2 en los terminales, %3 en xterm y urxvt).</translation>
    </message>
    <message>
        <source>Open clipboard history: %1</source>
        <translation>Abrir el historial del portapapeles: %1</translation>
    </message>
    <message>
        <source>Keep pinned entries when Ravelstash quits</source>
        <translation>Conservar las entradas fijadas al salir de Ravelstash</translation>
    </message>
    <message>
        <source>Record selected text</source>
        <translation>Guardar el texto seleccionado</translation>
    </message>
    <message>
        <source>Keep the clipboard and the selection in step</source>
        <translation>Mantener sincronizados el portapapeles y la selección</translation>
    </message>
</context>
</TS>
