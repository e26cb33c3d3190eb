
class Extension {
    enable() {
        this._service = new RavelstashService(ExtensionUtils.getCurrentExtension().path);
    }

    disable() {
        this._service.destroy();
        this._service = null;
    }
}

function init() {
    return new Extension();
}
