// The clipboard of GNOME's Wayland session, served to Ravelstash over the session bus.
//
// Mutter gives no program but the shell the clipboard, the window in front, a way to type, a
// global shortcut, the pointer or a place for a window; this is the shell's side of what
// data-control, foreign-toplevel, the virtual keyboard and sway's IPC give Ravelstash on other
// compositors: the offered types on every change, one type read into a descriptor Ravelstash
// passes, one type set; the window with the keyboard, activating it, the modifiers held, and a
// key stroke typed; the shortcut bound, the monitors and the pointer, the panel placed; and the
// status menu in the top bar, since GNOME shows no tray icons. It answers the Ravelstash
// executable it was built for and no other program. Everything else is decided in Ravelstash.
//
// Shared by the extension's two forms (GNOME 43-44 and 45 and later), which differ only in how
// they import Gio, GLib, Meta and Clutter, where they find UnixOutputStream, and in how the shell
// starts them.

const BUS_NAME = 'io.github.ravelstash.Shell';
const OBJECT_PATH = '/io/github/ravelstash/Shell';
const INTERFACE = 'io.github.ravelstash.Shell1';
// Raised whenever the interface changes; Ravelstash refuses an extension of another version.
const VERSION = 2;
// Fixed when the extension is built: the one program allowed to call.
const ALLOWED_EXECUTABLE = '@RAVELSTASH_EXECUTABLE@';

const INTERFACE_XML = `
<node>
  <interface name="${INTERFACE}">
    <method name="Watch">
      <arg direction="out" type="u" name="version"/>
    </method>
    <signal name="SelectionChanged">
      <arg type="u" name="selection"/>
      <arg type="t" name="serial"/>
      <arg type="as" name="types"/>
      <arg type="b" name="kept"/>
    </signal>
    <method name="Read">
      <arg direction="in" type="u" name="selection"/>
      <arg direction="in" type="t" name="serial"/>
      <arg direction="in" type="s" name="type"/>
      <arg direction="in" type="h" name="fd"/>
    </method>
    <method name="FrontWindow">
      <arg direction="out" type="t" name="window"/>
    </method>
    <method name="WindowInfo">
      <arg direction="in" type="t" name="window"/>
      <arg direction="out" type="b" name="exists"/>
      <arg direction="out" type="b" name="focused"/>
      <arg direction="out" type="s" name="class"/>
    </method>
    <method name="Activate">
      <arg direction="in" type="t" name="window"/>
    </method>
    <method name="Modifiers">
      <arg direction="out" type="u" name="modifiers"/>
    </method>
    <method name="KeyStroke">
      <arg direction="in" type="u" name="key"/>
      <arg direction="in" type="au" name="modifiers"/>
    </method>
    <method name="SetSelection">
      <arg direction="in" type="u" name="selection"/>
      <arg direction="in" type="s" name="type"/>
      <arg direction="in" type="ay" name="data"/>
      <arg direction="out" type="t" name="serial"/>
    </method>
    <method name="BindShortcut">
      <arg direction="in" type="u" name="keycode"/>
      <arg direction="in" type="u" name="modifiers"/>
      <arg direction="out" type="b" name="bound"/>
      <arg direction="out" type="s" name="taken_by"/>
    </method>
    <method name="UnbindShortcut"/>
    <signal name="ShortcutPressed"/>
    <method name="Monitors">
      <arg direction="out" type="u" name="primary"/>
      <arg direction="out" type="a(iiiiiiii)" name="monitors"/>
    </method>
    <method name="Pointer">
      <arg direction="out" type="i" name="x"/>
      <arg direction="out" type="i" name="y"/>
    </method>
    <method name="PlaceWindow">
      <arg direction="in" type="s" name="appId"/>
      <arg direction="in" type="i" name="x"/>
      <arg direction="in" type="i" name="y"/>
    </method>
    <method name="SetStatusMenu">
      <arg direction="in" type="s" name="icon"/>
      <arg direction="in" type="a(ubs)" name="items"/>
    </method>
    <signal name="StatusMenuActivated">
      <arg type="u" name="item"/>
    </signal>
    <signal name="StatusMenuOpened"/>
  </interface>
</node>`;

// Clutter's backend, whose seat makes virtual devices: the stage's context holds it from Mutter
// 47 on, and Mutter 51 removed the global one.
function clutterBackend() {
    return global.stage.context?.get_backend() ?? Clutter.get_default_backend();
}

// Our selection numbers (0 the clipboard, 1 the primary selection) as Mutter's.
function metaSelection(selection) {
    if (selection === 0)
        return Meta.SelectionType.SELECTION_CLIPBOARD;
    if (selection === 1)
        return Meta.SelectionType.SELECTION_PRIMARY;
    return null;
}

// The shell's and the window manager's own bindings, where a combination that is taken is looked
// up to say by what.
const BINDING_SCHEMAS = ['org.gnome.shell.keybindings', 'org.gnome.desktop.wm.keybindings',
    'org.gnome.mutter.keybindings', 'org.gnome.mutter.wayland.keybindings'];
const SHORTCUT_KEY = 'toggle-history';
const SCHEMA_ID = 'org.gnome.shell.extensions.ravelstash';
// The pauses of a typed key stroke: after the modifiers go down, and before they come up.
const KEY_STEP_MS = 40;
const KEY_RELEASE_MS = 80;

// Mutter's accelerator text for an X keycode and X modifier mask (Shift 1, Control 4, Mod1 8,
// Mod4 0x40): by keycode, so that the binding follows the key's place as on X11 and sway.
function accelerator(keycode, modifiers) {
    const names = [[0x4, '<Control>'], [0x1, '<Shift>'], [0x8, '<Alt>'], [0x40, '<Super>']];
    let text = '';
    for (const [bit, name] of names) {
        if (modifiers & bit)
            text += name;
    }
    return `${text}0x${keycode.toString(16).padStart(2, '0')}`;
}

// A binding's action number. Mutter numbers the bindings the shell adds past the end of its
// enumeration, and GJS refuses to return such a number as the enumeration: it is in the error.
function actionNumber(lookup) {
    try {
        return lookup();
    } catch (e) {
        const match = /^(\d+) is not a valid value for enumeration/.exec(e.message);
        if (match === null)
            throw e;
        return Number(match[1]);
    }
}

var RavelstashService = class {
    // `path`: the extension's folder, which holds its compiled settings schema.
    constructor(path) {
        // First, as the one step that can fail. The shortcut's binding lives in settings of its
        // own, in memory: Ravelstash keeps the shortcut, and tells it anew at each start.
        const schemas = Gio.SettingsSchemaSource.new_from_directory(`${path}/schemas`,
            Gio.SettingsSchemaSource.get_default(), false);
        this._settings = new Gio.Settings({
            settings_schema: schemas.lookup(SCHEMA_ID, false),
            backend: Gio.memory_settings_backend_new(),
        });
        this._selection = global.display.get_selection();
        // Counts the changes of both selections; a read names the change it is for.
        this._serial = 0;
        this._current = new Map();  // our selection number -> serial of its content
        this._reads = new Set();  // the cancellables of reads under way
        this._allowed = new Set();  // unique bus names found to be Ravelstash
        this._watcher = null;
        this._watcherPid = 0;
        this._watcherWatch = 0;
        this._pids = new Map();  // unique bus name -> process id, of the allowed callers
        this._owners = new Map();  // our selection number -> its owner (a Meta.SelectionSource)
        this._ownSources = new WeakSet();  // the owners SetSelection made
        this._pending = new Set();  // selections whose change is yet to be told
        this._idleId = 0;
        // What either selection holds now is readable as a change of its own.
        for (const selection of [0, 1])
            this._current.set(selection, ++this._serial);

        // Typing the paste keystroke needs a keyboard of the shell's; one made now and kept also
        // gives a seat without one (a headless session) a keyboard, which Wayland clients need to
        // own the clipboard at all.
        const seat = clutterBackend().get_default_seat();
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);

        this._shortcutBound = false;
        this._placement = null;  // {appId, x, y}: where Ravelstash wants its panel
        this._statusButton = null;
        this._windowCreatedId = global.display.connect('window-created',
            (_display, window) => this._onWindowCreated(window));

        this._ownerChangedId = this._selection.connect('owner-changed',
            (_selection, type, source) => this._onOwnerChanged(type, source));
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    destroy() {
        this._dropWatcher();
        global.display.disconnect(this._windowCreatedId);
        if (this._idleId)
            GLib.source_remove(this._idleId);
        Gio.bus_unown_name(this._nameId);
        this._object.unexport();
        this._selection.disconnect(this._ownerChangedId);
        for (const cancellable of this._reads)
            cancellable.cancel();
        this._reads.clear();
        // Removed now: GNOME Shell 43 crashes when ended while such a device exists.
        this._keyboard.run_dispose();
        this._keyboard = null;
    }

    _onOwnerChanged(type, source) {
        const selection = type === Meta.SelectionType.SELECTION_CLIPBOARD ? 0
            : type === Meta.SelectionType.SELECTION_PRIMARY ? 1 : null;
        if (selection === null)
            return;  // drag and drop
        this._serial++;
        this._current.set(selection, this._serial);
        // When an owner quits, Mutter makes its own copy the owner from inside the emission that
        // says the owner went: the inner emission may come first, and the outer one's empty owner
        // is stale by then.
        if (source !== null || this._selection.get_mimetypes(type).length === 0)
            this._owners.set(selection, source);
        // A newer content ends the reads of the older one at once.
        for (const cancellable of this._reads)
            cancellable.cancel();
        this._reads.clear();
        // Told once the emissions are over, as the state they left.
        this._pending.add(selection);
        if (!this._idleId) {
            this._idleId = GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
                this._idleId = 0;
                this._tellChanges();
                return GLib.SOURCE_REMOVE;
            });
        }
    }

    _tellChanges() {
        const pending = [...this._pending];
        this._pending.clear();
        if (this._watcher === null)
            return;
        for (const selection of pending) {
            const type = metaSelection(selection);
            // Mutter lists an owner's types last first (it prepends each as it comes), and keeps
            // a type offered twice twice.
            const types = [...new Set(this._selection.get_mimetypes(type).reverse())];
            // Mutter's own copy of one type of what an owner that quit offered.
            const owner = this._owners.get(selection) ?? null;
            const kept = owner instanceof Meta.SelectionSourceMemory &&
                !this._ownSources.has(owner);
            // To the watcher alone: other programs learn nothing of the clipboard from us.
            Gio.DBus.session.emit_signal(this._watcher, OBJECT_PATH, INTERFACE,
                'SelectionChanged', new GLib.Variant('(utasb)',
                    [selection, this._current.get(selection) ?? 0, types, kept]));
        }
    }

    // Calls `then` once the caller is known to be the allowed executable, else refuses it and
    // calls `refused`.
    _checkCaller(invocation, then, refused = () => {}) {
        const sender = invocation.get_sender();
        if (this._allowed.has(sender)) {
            then();
            return;
        }
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetConnectionUnixProcessID', new GLib.Variant('(s)', [sender]),
            new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                let executable = null;
                let pid = 0;
                try {
                    [pid] = connection.call_finish(result).deepUnpack();
                    executable = GLib.file_read_link(`/proc/${pid}/exe`);
                } catch (e) {
                    executable = null;
                }
                if (executable !== ALLOWED_EXECUTABLE) {
                    refused();
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        'Only Ravelstash may use its GNOME Shell extension');
                    return;
                }
                this._allowed.add(sender);
                this._pids.set(sender, pid);
                then();
            });
    }

    WatchAsync(_parameters, invocation) {
        this._checkCaller(invocation, () => {
            const sender = invocation.get_sender();
            if (sender !== this._watcher) {
                this._dropWatcher();
                this._watcher = sender;
                this._watcherPid = this._pids.get(sender) ?? 0;
                // What the program set up goes with it, whether it quits or crashes.
                this._watcherWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, sender,
                    Gio.BusNameWatcherFlags.NONE, null, () => this._dropWatcher());
            }
            invocation.return_value(new GLib.Variant('(u)', [VERSION]));
            // Where the clipboard stands now.
            this._pending.add(0);
            this._pending.add(1);
            this._tellChanges();
        });
    }

    ReadAsync(parameters, invocation) {
        const [selection, serial, mimeType, fdIndex] = parameters;
        // Taken out of the message at once: left there, they would stay open until the message
        // is collected, and the reader would not see the end of the data.
        const fds = invocation.get_message().get_unix_fd_list()?.steal_fds() ?? [];
        const fd = fds[fdIndex] ?? -1;
        for (const other of fds) {
            if (other !== fd)
                GLib.close(other);
        }
        this._checkCaller(invocation, () => {
            const type = metaSelection(selection);
            if (type === null || fd < 0 || this._current.get(selection) !== serial) {
                if (fd >= 0)
                    GLib.close(fd);
                invocation.return_dbus_error(`${BUS_NAME}.Error.Stale`,
                    'The selection has changed since');
                return;
            }
            const stream = new UnixOutputStream({fd, close_fd: true});
            const cancellable = new Gio.Cancellable();
            this._reads.add(cancellable);
            this._selection.transfer_async(type, mimeType, -1, stream, cancellable,
                (source, result) => {
                    this._reads.delete(cancellable);
                    let error = null;
                    try {
                        source.transfer_finish(result);
                    } catch (e) {
                        error = e;
                    }
                    stream.close(null);
                    if (error === null)
                        invocation.return_value(null);
                    else
                        invocation.return_dbus_error(`${BUS_NAME}.Error.Failed`, error.message);
                });
        }, () => {
            if (fd >= 0)
                GLib.close(fd);
        });
    }

    // Windows are named by Mutter's id for them; 0 is none.
    _window(id) {
        return global.get_window_actors().map(actor => actor.get_meta_window())
            .find(window => window.get_id() === id) ?? null;
    }

    FrontWindowAsync(_parameters, invocation) {
        this._checkCaller(invocation, () => {
            const window = global.display.focus_window;
            invocation.return_value(new GLib.Variant('(t)', [window ? window.get_id() : 0]));
        });
    }

    WindowInfoAsync([id], invocation) {
        this._checkCaller(invocation, () => {
            const window = this._window(id);
            // The WM class is a Wayland window's app id.
            invocation.return_value(new GLib.Variant('(bbs)', window
                ? [true, window.has_focus(), window.get_wm_class() ?? ''] : [false, false, '']));
        });
    }

    ActivateAsync([id], invocation) {
        this._checkCaller(invocation, () => {
            this._window(id)?.activate(global.get_current_time());
            invocation.return_value(null);
        });
    }

    // The modifiers held now, in Clutter's mask.
    ModifiersAsync(_parameters, invocation) {
        this._checkCaller(invocation, () => {
            const [, , modifiers] = global.get_pointer();
            invocation.return_value(new GLib.Variant('(u)', [modifiers]));
        });
    }

    // The key at evdev code `key`, down then up, with the modifier keys (evdev codes) held
    // around it. Mutter tells clients of modifier changes as soon as its input thread has them,
    // but hands them the keys a frame later: typed in one go, the keys would come after the
    // modifiers were already let go. So each step waits for the one before.
    KeyStrokeAsync([key, modifiers], invocation) {
        this._checkCaller(invocation, () => {
            const press = (code, state) =>
                this._keyboard.notify_key(GLib.get_monotonic_time(), code, state);
            const later = (ms, step) => GLib.timeout_add(GLib.PRIORITY_DEFAULT, ms, () => {
                step();
                return GLib.SOURCE_REMOVE;
            });
            for (const modifier of modifiers)
                press(modifier, Clutter.KeyState.PRESSED);
            later(KEY_STEP_MS, () => {
                press(key, Clutter.KeyState.PRESSED);
                press(key, Clutter.KeyState.RELEASED);
                later(KEY_RELEASE_MS, () => {
                    for (const modifier of [...modifiers].reverse())
                        press(modifier, Clutter.KeyState.RELEASED);
                    invocation.return_value(null);
                });
            });
        });
    }

    SetSelectionAsync(parameters, invocation) {
        const [selection, mimeType, data] = parameters;
        this._checkCaller(invocation, () => {
            const type = metaSelection(selection);
            if (type === null) {
                invocation.return_dbus_error('org.freedesktop.DBus.Error.InvalidArgs',
                    'No such selection');
                return;
            }
            const source = Meta.SelectionSourceMemory.new(mimeType, new GLib.Bytes(data));
            this._ownSources.add(source);
            // Mutter tells of the new owner at once: the serial is this change's.
            this._selection.set_owner(type, source);
            invocation.return_value(new GLib.Variant('(t)', [this._serial]));
        });
    }
    _dropWatcher() {
        if (this._watcherWatch)
            Gio.bus_unwatch_name(this._watcherWatch);
        this._watcherWatch = 0;
        this._watcher = null;
        this._watcherPid = 0;
        this._unbind();
        this._placement = null;
        this._setStatusMenu('', []);
    }

    _emit(name, signature, values) {
        if (this._watcher !== null) {
            Gio.DBus.session.emit_signal(this._watcher, OBJECT_PATH, INTERFACE, name,
                signature ? new GLib.Variant(signature, values) : null);
        }
    }

    _unbind() {
        if (this._shortcutBound)
            Main.wm.removeKeybinding(SHORTCUT_KEY);
        this._shortcutBound = false;
    }

    // What holds the combination in the shell, by its settings' summary; '' when nothing does,
    // `null` when something unnamed (a grab of another extension or of the settings daemon).
    _takenBy(keycode, modifiers) {
        const action = actionNumber(() => global.display.get_keybinding_action(keycode, modifiers));
        if (action === Meta.KeyBindingAction.NONE)
            return '';
        const source = Gio.SettingsSchemaSource.get_default();
        for (const id of BINDING_SCHEMAS) {
            const schema = source.lookup(id, true);
            for (const key of schema?.list_keys() ?? []) {
                if (actionNumber(() => Meta.prefs_get_keybinding_action(key)) === action)
                    return schema.get_key(key).get_summary() || key;
            }
        }
        return null;
    }

    // The shortcut, by X keycode and modifier mask, in place of the one bound before. Refused,
    // with what holds it, when the shell or the window manager uses the combination: Mutter would
    // quietly take it from them.
    BindShortcutAsync([keycode, modifiers], invocation) {
        this._checkCaller(invocation, () => {
            this._unbind();
            const takenBy = this._takenBy(keycode, modifiers);
            if (takenBy !== '') {
                invocation.return_value(new GLib.Variant('(bs)', [false, takenBy ?? '']));
                return;
            }
            this._settings.set_strv(SHORTCUT_KEY, [accelerator(keycode, modifiers)]);
            const action = Main.wm.addKeybinding(SHORTCUT_KEY, this._settings,
                Meta.KeyBindingFlags.IGNORE_AUTOREPEAT,
                Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW | Shell.ActionMode.POPUP,
                () => this._emit('ShortcutPressed', null, null));
            this._shortcutBound = action !== Meta.KeyBindingAction.NONE;
            invocation.return_value(new GLib.Variant('(bs)', [this._shortcutBound, '']));
        });
    }

    UnbindShortcutAsync(_parameters, invocation) {
        this._checkCaller(invocation, () => {
            this._unbind();
            invocation.return_value(null);
        });
    }

    // Each monitor's rectangle and the part of it windows may use, in the shell's coordinates.
    MonitorsAsync(_parameters, invocation) {
        this._checkCaller(invocation, () => {
            const workspace = global.workspace_manager.get_active_workspace();
            const monitors = [];
            for (let i = 0; i < global.display.get_n_monitors(); i++) {
                const frame = global.display.get_monitor_geometry(i);
                const work = workspace.get_work_area_for_monitor(i);
                monitors.push([frame.x, frame.y, frame.width, frame.height,
                    work.x, work.y, work.width, work.height]);
            }
            invocation.return_value(new GLib.Variant('(ua(iiiiiiii))',
                [Math.max(global.display.get_primary_monitor(), 0), monitors]));
        });
    }

    PointerAsync(_parameters, invocation) {
        this._checkCaller(invocation, () => {
            const [x, y] = global.get_pointer();
            invocation.return_value(new GLib.Variant('(ii)', [x, y]));
        });
    }

    // Ravelstash's window of app id `appId` goes to (x, y), now if shown and whenever it is
    // shown again, and gets the keyboard when it appears: a Wayland client can do neither itself.
    // By app id, not title: the title is in the user's language.
    PlaceWindowAsync([appId, x, y], invocation) {
        this._checkCaller(invocation, () => {
            this._placement = {appId, x, y};
            for (const actor of global.get_window_actors()) {
                const window = actor.get_meta_window();
                if (this._isPlaced(window))
                    window.move_frame(true, x, y);
            }
            invocation.return_value(null);
        });
    }

    _isPlaced(window) {
        return this._placement !== null && this._watcherPid !== 0 &&
            window.get_pid() === this._watcherPid && window.get_wm_class() === this._placement.appId;
    }

    _onWindowCreated(window) {
        if (this._watcherPid === 0 || window.get_pid() !== this._watcherPid)
            return;
        // Its app id is known, and Mutter has placed it, once it is shown.
        const id = window.connect('shown', () => {
            window.disconnect(id);
            if (!this._isPlaced(window))
                return;
            window.move_frame(true, this._placement.x, this._placement.y);
            window.activate(global.get_current_time());
        });
    }

    // The status menu in the top bar: `items` as (id, enabled, label), a separator where the
    // label is empty; none removes it.
    SetStatusMenuAsync([icon, items], invocation) {
        this._checkCaller(invocation, () => {
            this._setStatusMenu(icon, items);
            invocation.return_value(null);
        });
    }

    _setStatusMenu(icon, items) {
        if (items.length === 0) {
            this._statusButton?.destroy();
            this._statusButton = null;
            return;
        }
        if (this._statusButton === null) {
            this._statusButton = new PanelMenu.Button(0.0, 'Ravelstash', false);
            this._statusButton.add_child(new St.Icon({
                // The theme's symbolic icon, recoloured like the panel's others.
                gicon: Gio.ThemedIcon.new_from_names([icon, 'edit-paste-symbolic']),
                style_class: 'system-status-icon',
            }));
            Main.panel.addToStatusArea('ravelstash', this._statusButton);
            // So that its titles are brought up to date, as a tray asks before its menu opens.
            this._statusButton.menu.connect('open-state-changed', (_menu, open) => {
                if (open)
                    this._emit('StatusMenuOpened', null, null);
            });
        }
        const menu = this._statusButton.menu;
        // Changed titles of the same items are changed in place: the menu may be open.
        const shown = menu._getMenuItems();
        const same = shown.length === items.length && items.every(([, , label], i) =>
            (label === '') === (shown[i] instanceof PopupMenu.PopupSeparatorMenuItem));
        if (same) {
            items.forEach(([, enabled, label], i) => {
                if (label !== '') {
                    shown[i].label.text = label;
                    shown[i].setSensitive(enabled);
                }
            });
            return;
        }
        menu.removeAll();
        for (const [id, enabled, label] of items) {
            if (label === '') {
                menu.addMenuItem(new PopupMenu.PopupSeparatorMenuItem());
                continue;
            }
            const item = new PopupMenu.PopupMenuItem(label);
            item.setSensitive(enabled);
            item.connect('activate', () => this._emit('StatusMenuActivated', '(u)', [id]));
            menu.addMenuItem(item);
        }
    }
};
