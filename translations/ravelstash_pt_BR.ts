<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>BackendChoice</name>
    <message>
        <source> (&quot;backend&quot;: &quot;%1&quot; in the settings file)</source>
        <extracomment>Follows the backend&apos;s name in a sentence: &quot;X11 was chosen (…), but …&quot;.</extracomment>
        <translation> (&quot;backend&quot;: &quot;%1&quot; no arquivo de configurações)</translation>
    </message>
    <message>
        <source>X11 was chosen%1, but DISPLAY is not set, so there is no X display to run on.</source>
        <extracomment>%1 says where X11 was chosen, with a space before it, or is empty.</extracomment>
        <translation>O X11 foi escolhido%1, mas DISPLAY não está definida, então não há uma tela X onde executar.</translation>
    </message>
    <message>
        <source>Wayland was chosen%1, but WAYLAND_DISPLAY is not set, so there is no Wayland compositor to connect to.</source>
        <extracomment>%1 says where Wayland was chosen, with a space before it, or is empty.</extracomment>
        <translation>O Wayland foi escolhido%1, mas WAYLAND_DISPLAY não está definida, então não há um compositor Wayland ao qual se conectar.</translation>
    </message>
    <message>
        <source>There is no display to run on: neither WAYLAND_DISPLAY nor DISPLAY is set.</source>
        <translation>Não há uma tela onde executar: nem WAYLAND_DISPLAY nem DISPLAY estão definidas.</translation>
    </message>
    <message>
        <source>Cannot connect to the Wayland compositor at %1 (see the log).</source>
        <translation>Não foi possível conectar ao compositor Wayland em %1 (veja o registro).</translation>
    </message>
    <message>
        <source>The Wayland compositor at %1 has no seat, so no clipboard to watch.</source>
        <translation>O compositor Wayland em %1 não tem um assento (seat), então não há área de transferência para observar.</translation>
    </message>
    <message>
        <source>Only WAYLAND_SOCKET is set, which is one connection, and the program needs a second one for its windows: set WAYLAND_DISPLAY too.</source>
        <translation>Apenas WAYLAND_SOCKET está definida, o que é uma única conexão, e o programa precisa de outra para suas janelas: defina também WAYLAND_DISPLAY.</translation>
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
        <translation>%1 não oferece nem %2 nem %3, pelos quais um programa observa a área de transferência: inicie o Ravelstash com --backend x11 para observar pelo XWayland, perdendo as cópias feitas em janelas Wayland.</translation>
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
        <translation>Zero kB</translation>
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
        <translation>Imagem</translation>
    </message>
    <message>
        <source>Unknown content</source>
        <translation>Conteúdo desconhecido</translation>
    </message>
</context>
<context>
    <name>ClipboardItemRow</name>
    <message numerus="yes">
        <source>%Ln character(s)</source>
        <translation>
            <numerusform>%Ln caractere</numerusform>
            <numerusform>%Ln caracteres</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln arquivo</numerusform>
            <numerusform>%Ln arquivos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>option &apos;--backend&apos; needs a value: wayland or x11</source>
        <translation>a opção “--backend” precisa de um valor: wayland ou x11</translation>
    </message>
    <message>
        <source>option &apos;--backend&apos; given twice</source>
        <translation>a opção “--backend” foi informada duas vezes</translation>
    </message>
    <message>
        <source>unknown backend &apos;%1&apos;: wayland, x11 or auto</source>
        <translation>backend “%1” desconhecido: wayland, x11 ou auto</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>opção “%1” desconhecida</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento “%1” inesperado</translation>
    </message>
    <message>
        <source>only one option at a time</source>
        <translation>apenas uma opção por vez</translation>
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
        <translation>Uso: ravelstash [--backend wayland|x11] [OPÇÃO]
Mantém um histórico da área de transferência; Ctrl+Super+V o mostra.
Com o Ravelstash já em execução nesta tela, OPÇÃO é um pedido a ele.

  --toggle     mostrar ou ocultar o histórico (inicia o Ravelstash se preciso)
  --settings   abrir a janela de configurações
  --quit       encerrar o Ravelstash em execução
  -h, --help   mostrar esta ajuda e sair
  --version    mostrar a versão e sair

  --backend wayland|x11|auto
               observar a área de transferência pelo protocolo data-control do
               Wayland ou pelo servidor X (XWayland no Wayland); auto, o
               padrão, usa o Wayland onde a sessão o oferece
</translation>
    </message>
</context>
<context>
    <name>GnomeHotkeyService</name>
    <message>
        <source>GNOME Shell already uses this shortcut: record another one.</source>
        <translation>O GNOME Shell já usa este atalho: grave outro.</translation>
    </message>
    <message>
        <source>GNOME Shell already uses this shortcut for “%1”: record another one.</source>
        <translation>O GNOME Shell já usa este atalho para “%1”: grave outro.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension did not answer: log out and in again.</source>
        <translation>A extensão do GNOME Shell do Ravelstash não respondeu: saia da sessão e entre novamente.</translation>
    </message>
    <message>
        <source>Bound in GNOME Shell by Ravelstash&apos;s extension while Ravelstash runs.</source>
        <translation>Atribuído no GNOME Shell pela extensão do Ravelstash enquanto ele está em execução.</translation>
    </message>
</context>
<context>
    <name>GnomeInput</name>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension does not answer, and GNOME lets no other program type into windows: choosing an entry puts it on the clipboard, and you paste it yourself. Enable the extension, then log out and in again.</source>
        <translation>A extensão do GNOME Shell do Ravelstash não responde, e o GNOME não deixa nenhum outro programa digitar nas janelas: escolher um item o coloca na área de transferência, e você mesmo o cola. Ative a extensão e depois saia da sessão e entre novamente.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension types the paste keystroke into the window in front: nothing needs to be granted. If it stops answering, log out and in again.</source>
        <translation>A extensão do GNOME Shell do Ravelstash digita o atalho de colar na janela em primeiro plano: nada precisa ser concedido. Se ela deixar de responder, saia da sessão e entre novamente.</translation>
    </message>
</context>
<context>
    <name>HotkeyManager</name>
    <message>
        <source>The desktop is asking you to confirm the shortcut: answer its dialog.</source>
        <translation>O ambiente de trabalho está pedindo que você confirme o atalho: responda na caixa de diálogo dele.</translation>
    </message>
    <message>
        <source>The desktop did not set up the shortcut (the log says why).</source>
        <translation>O ambiente de trabalho não definiu o atalho (o registro diz por quê).</translation>
    </message>
    <message>
        <source>Change it in the desktop&apos;s keyboard shortcut settings, where Ravelstash&apos;s shortcut is listed.</source>
        <translation>Altere-o nas configurações de atalhos de teclado do ambiente de trabalho, onde o atalho do Ravelstash aparece.</translation>
    </message>
    <message>
        <source>The shortcut is not set: the desktop&apos;s request was declined. Set one in the desktop&apos;s keyboard shortcut settings.</source>
        <translation>O atalho não está definido: o pedido do ambiente de trabalho foi recusado. Defina um nas configurações de atalhos de teclado do ambiente de trabalho.</translation>
    </message>
    <message>
        <source>The shortcut is not set: the desktop&apos;s request was declined. Record a shortcut to be asked again.</source>
        <translation>O atalho não está definido: o pedido do ambiente de trabalho foi recusado. Grave um atalho para ser perguntado de novo.</translation>
    </message>
</context>
<context>
    <name>HotkeyService</name>
    <message>
        <source>Another program already uses this shortcut: record another one.</source>
        <translation>Outro programa já usa este atalho: grave outro.</translation>
    </message>
    <message>
        <source>This shortcut could not be set up (the log says why): record another one.</source>
        <translation>Não foi possível configurar este atalho (o registro diz o motivo): grave outro.</translation>
    </message>
</context>
<context>
    <name>InstancePaths</name>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 não é uma pasta</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 pertence a outro usuário</translation>
    </message>
    <message>
        <source>%1 is open to other users</source>
        <translation>outros usuários podem acessar %1</translation>
    </message>
    <message>
        <source>%1: the path is too long for a socket</source>
        <translation>%1: o caminho é longo demais para um socket</translation>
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
        <translation>O ambiente de trabalho pode pedir que você confirme o atalho; as configurações dele permitem alterá-lo.</translation>
    </message>
    <message>
        <source>Show the clipboard history</source>
        <translation>Mostrar o histórico da área de transferência</translation>
    </message>
</context>
<context>
    <name>PreferencesView</name>
    <message>
        <source>Type shortcut…</source>
        <translation>Pressione o atalho…</translation>
    </message>
    <message>
        <source>Click, then press a key combination including %1, %2 or %3. Press %4 to cancel.</source>
        <translation>Clique e depois pressione uma combinação de teclas que inclua %1, %2 ou %3. Pressione %4 para cancelar.</translation>
    </message>
    <message>
        <source>Types the paste keystroke into the window in front where the desktop allows it (see Permissions below). When off, selecting an item copies it and you press %1 yourself.</source>
        <translation>Digita o atalho de colar na janela em primeiro plano onde o ambiente permite (veja Permissões abaixo). Desativado, escolher um item o copia e você mesmo pressiona %1.</translation>
    </message>
    <message>
        <source>Could not update login item: %1</source>
        <translation>Não foi possível atualizar a inicialização automática: %1</translation>
    </message>
    <message>
        <source>Pinned entries are saved in a file only you can read; turning this off deletes it.</source>
        <translation>Os itens fixados são salvos em um arquivo que só você pode ler; desativar esta opção o exclui.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>The desktop keeps this shortcut: click to change it in its settings.</source>
        <translation>O ambiente de trabalho gerencia este atalho: clique para alterá-lo nas configurações dele.</translation>
    </message>
    <message>
        <source>The selection is not available on this desktop: Ravelstash can neither see nor set it here.</source>
        <translation>A seleção não está disponível neste ambiente: o Ravelstash não consegue vê-la nem defini-la aqui.</translation>
    </message>
    <message>
        <source>The selection is the text you select with the mouse, which the middle button pastes. Images and files stay on the clipboard only.</source>
        <translation>A seleção é o texto que você seleciona com o mouse, o que o botão do meio cola. Imagens e arquivos ficam só na área de transferência.</translation>
    </message>
</context>
<context>
    <name>PreferencesWindowController</name>
    <message>
        <source>Ravelstash Settings</source>
        <translation>Configurações do Ravelstash</translation>
    </message>
</context>
<context>
    <name>ShellExtensionClient</name>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension is not running: enable it with &apos;gnome-extensions enable ravelstash@ravelstash.github.io&apos; and log out and in again.</source>
        <translation>A extensão do GNOME Shell do Ravelstash não está em execução: ative-a com &apos;gnome-extensions enable ravelstash@ravelstash.github.io&apos; e depois saia da sessão e entre novamente.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension refused this program: it answers only the Ravelstash it was installed with.</source>
        <translation>A extensão do GNOME Shell do Ravelstash recusou este programa: ela só responde ao Ravelstash com o qual foi instalada.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s GNOME Shell extension is from another release of Ravelstash: log out and in again after updating, so that the shell loads the installed one.</source>
        <translation>A extensão do GNOME Shell do Ravelstash é de outra versão do Ravelstash: após atualizar, saia da sessão e entre novamente para que o Shell carregue a instalada.</translation>
    </message>
    <message>
        <source>GNOME Shell %1 does not run Ravelstash&apos;s extension, which is not made for this release of GNOME: install the Ravelstash made for it, or report this to Ravelstash&apos;s developers.</source>
        <translation>O GNOME Shell %1 não executa a extensão do Ravelstash, que não foi feita para esta versão do GNOME: instale o Ravelstash feito para ela ou relate isso aos desenvolvedores do Ravelstash.</translation>
    </message>
    <message>
        <source>Ravelstash&apos;s extension failed to start in GNOME Shell %1 (the shell&apos;s error is in Ravelstash&apos;s log): install the Ravelstash made for this release of GNOME, or report this to Ravelstash&apos;s developers.</source>
        <translation>A extensão do Ravelstash não conseguiu iniciar no GNOME Shell %1 (o erro do Shell está no registro do Ravelstash): instale o Ravelstash feito para esta versão do GNOME ou relate isso aos desenvolvedores do Ravelstash.</translation>
    </message>
</context>
<context>
    <name>SocketInstanceChannel</name>
    <message>
        <source>cannot make a socket: %1</source>
        <translation>não foi possível criar um socket: %1</translation>
    </message>
    <message>
        <source>%1 is served by another user</source>
        <translation>%1 é atendido por outro usuário</translation>
    </message>
    <message>
        <source>the running instance did not take the request: %1</source>
        <translation>a instância em execução não aceitou o pedido: %1</translation>
    </message>
    <message>
        <source>the running instance did not answer</source>
        <translation>a instância em execução não respondeu</translation>
    </message>
    <message>
        <source>the running instance answered: %1</source>
        <translation>a instância em execução respondeu: %1</translation>
    </message>
    <message>
        <source>the running instance did not end in time</source>
        <translation>a instância em execução não terminou a tempo</translation>
    </message>
    <message>
        <source>the running instance is too busy to answer</source>
        <translation>a instância em execução está ocupada demais para responder</translation>
    </message>
    <message>
        <source>another instance holds %1 but does not answer</source>
        <translation>outra instância detém %1, mas não responde</translation>
    </message>
    <message>
        <source>cannot watch the socket: %1</source>
        <translation>não foi possível observar o socket: %1</translation>
    </message>
</context>
<context>
    <name>StatusItemController</name>
    <message>
        <source>Show Clipboard History</source>
        <translation>Mostrar histórico da área de transferência</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Limpar histórico</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configurações…</translation>
    </message>
    <message>
        <source>Quit Ravelstash</source>
        <translation>Sair do Ravelstash</translation>
    </message>
</context>
<context>
    <name>SwayHotkeyService</name>
    <message>
        <source>Bound in sway while Ravelstash runs, in place of any binding of the same keys.</source>
        <translation>Atribuído no sway enquanto o Ravelstash está em execução, no lugar de qualquer atribuição das mesmas teclas.</translation>
    </message>
</context>
<context>
    <name>TextPreview</name>
    <message>
        <source>(whitespace)</source>
        <translation>(espaços em branco)</translation>
    </message>
</context>
<context>
    <name>WaylandBackend</name>
    <message>
        <source>the Wayland compositor lacks what the program needs (see the log)</source>
        <translation>falta ao compositor Wayland o que o programa precisa (veja o registro)</translation>
    </message>
</context>
<context>
    <name>WaylandHotkeyService</name>
    <message>
        <source>This desktop lets no program set a global shortcut: bind a key to &quot;ravelstash --toggle&quot; in its keyboard settings.</source>
        <translation>Este ambiente não permite que nenhum programa defina um atalho global: associe uma tecla a “ravelstash --toggle” nas configurações de teclado dele.</translation>
    </message>
    <message>
        <source>labwc lets no program set a global shortcut: add the line below to the &lt;keyboard&gt; section of ~/.config/labwc/rc.xml, then run &quot;labwc --reconfigure&quot;.</source>
        <translation>O labwc não permite que nenhum programa defina um atalho global: adicione a linha abaixo à seção &lt;keyboard&gt; de ~/.config/labwc/rc.xml e depois execute “labwc --reconfigure”.</translation>
    </message>
</context>
<context>
    <name>WaylandInputSynthesizer</name>
    <message>
        <source>Ravelstash types the paste keystroke through the compositor&apos;s virtual keyboard: nothing needs to be granted.</source>
        <translation>O Ravelstash digita o atalho de colar pelo teclado virtual do compositor: nada precisa ser concedido.</translation>
    </message>
    <message>
        <source>KWin lets Ravelstash type the paste keystroke through its fake input, which it grants to the installed program by its desktop entry.</source>
        <translation>O KWin deixa o Ravelstash digitar o atalho de colar pela sua entrada simulada (fake input), que ele concede ao programa instalado pelo arquivo .desktop dele.</translation>
    </message>
    <message>
        <source>KWin lets only the installed Ravelstash type into other windows (its desktop entry asks for it): choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>O KWin só deixa o Ravelstash instalado digitar em outras janelas (o arquivo .desktop dele pede isso): escolher um item o coloca na área de transferência, e você mesmo o cola.</translation>
    </message>
    <message>
        <source>This desktop lets no program type into other windows: choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>Este ambiente não deixa nenhum programa digitar em outras janelas: escolher um item o coloca na área de transferência, e você mesmo o cola.</translation>
    </message>
</context>
<context>
    <name>X11Backend</name>
    <message>
        <source>the X server lacks what the program needs (see the log)</source>
        <translation>falta ao servidor X o que o programa precisa (veja o registro)</translation>
    </message>
</context>
<context>
    <name>X11InputSynthesizer</name>
    <message>
        <source>This X server has no XTEST extension, which typing into other windows needs: choosing an entry puts it on the clipboard, and you paste it yourself.</source>
        <translation>Este servidor X não tem a extensão XTEST, necessária para digitar em outras janelas: escolher um item o coloca na área de transferência, e você mesmo o cola.</translation>
    </message>
    <message>
        <source>Ravelstash types the paste keystroke through the X server&apos;s XTEST extension: nothing needs to be granted.</source>
        <translation>O Ravelstash digita o atalho de colar pela extensão XTEST do servidor X: nada precisa ser concedido.</translation>
    </message>
</context>
<context>
    <name>XdgAutostart</name>
    <message>
        <source>Could not find the program&apos;s own path: %1</source>
        <translation>Não foi possível encontrar o caminho do próprio programa: %1</translation>
    </message>
    <message>
        <source>Could not remove %1: %2</source>
        <translation>Não foi possível remover %1: %2</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>no place for the instance&apos;s socket: %1</source>
        <translation>não há lugar para o socket da instância: %1</translation>
    </message>
    <message>
        <source>Ravelstash is already running on this display; it was asked to open its settings.</source>
        <translation>O Ravelstash já está em execução nesta tela; foi pedido a ele que abra as configurações.</translation>
    </message>
    <message>
        <source>Ravelstash is not running on this display</source>
        <translation>o Ravelstash não está em execução nesta tela</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>não foi possível abrir a tela X %1</translation>
    </message>
</context>
<context>
    <name>ravelstash::ClipboardItemRow</name>
    <message>
        <source>Pinned</source>
        <translation>Fixado</translation>
    </message>
    <message>
        <source>text</source>
        <extracomment>What a screen reader says of a row, after its text: the kind of entry.</extracomment>
        <translation>texto</translation>
    </message>
    <message>
        <source>%1 by %2 pixels</source>
        <translation>%1 por %2 pixels</translation>
    </message>
    <message>
        <source>file</source>
        <translation>arquivo</translation>
    </message>
    <message>
        <source>files</source>
        <translation>arquivos</translation>
    </message>
    <message>
        <source>other content</source>
        <translation>outro conteúdo</translation>
    </message>
    <message>
        <source>pinned</source>
        <translation>fixado</translation>
    </message>
</context>
<context>
    <name>ravelstash::FilterField</name>
    <message>
        <source>Clear the filter</source>
        <translation>Limpar o filtro</translation>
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
        <translation>Histórico da área de transferência</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Limpar tudo</translation>
    </message>
    <message>
        <source>Clears every entry except the pinned ones</source>
        <translation>Limpa todos os itens, exceto os fixados</translation>
    </message>
    <message>
        <source>No Clipboard History</source>
        <translation>Nenhum histórico da área de transferência</translation>
    </message>
    <message>
        <source>Items you copy will appear here.</source>
        <translation>Os itens que você copiar aparecerão aqui.</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Nenhum resultado</translation>
    </message>
    <message>
        <source>Plain Text</source>
        <extracomment>Key hints in the panel&apos;s footer name what a key does, in a word or two: &quot;Return Paste&quot;.</extracomment>
        <translation>Texto simples</translation>
    </message>
    <message>
        <source>Pick</source>
        <translation>Escolher</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Navigate</source>
        <translation>Navegar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Copy, then press %1 to paste</source>
        <translation>Copiar e pressionar %1 para colar</translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation>Colar como texto simples</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Desafixar</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Fixar</translation>
    </message>
</context>
<context>
    <name>ravelstash::QtPreferencesForm</name>
    <message>
        <source>Keyboard Shortcut</source>
        <translation>Atalho de teclado</translation>
    </message>
    <message>
        <source>Open clipboard history</source>
        <translation>Abrir o histórico da área de transferência</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>Maximum items</source>
        <translation>Número máximo de itens</translation>
    </message>
    <message>
        <source>Maximum item size</source>
        <translation>Tamanho máximo de um item</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Paste selected items automatically</source>
        <translation>Colar automaticamente os itens escolhidos</translation>
    </message>
    <message>
        <source>Keep clipboard content when its application quits</source>
        <translation>Manter o conteúdo quando o aplicativo fechar</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Iniciar ao entrar na sessão</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permissões</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Automatic pasting available</source>
        <translation>Colagem automática disponível</translation>
    </message>
    <message>
        <source>Automatic pasting is not available</source>
        <translation>A colagem automática não está disponível</translation>
    </message>
    <message>
        <source>It types %1 into the window in front (%2 into terminals, %3 into xterm and urxvt).</source>
        <translation>Ele digita %1 na janela em primeiro plano (%2 em terminais, %3 no xterm e no urxvt).</translation>
    </message>
    <message>
        <source>Open clipboard history: %1</source>
        <translation>Abrir o histórico da área de transferência: %1</translation>
    </message>
    <message>
        <source>Keep pinned entries when Ravelstash quits</source>
        <translation>Manter os itens fixados ao sair do Ravelstash</translation>
    </message>
    <message>
        <source>Record selected text</source>
        <translation>Gravar o texto selecionado</translation>
    </message>
    <message>
        <source>Keep the clipboard and the selection in step</source>
        <translation>Manter a área de transferência e a seleção sincronizadas</translation>
    </message>
</context>
</TS>
