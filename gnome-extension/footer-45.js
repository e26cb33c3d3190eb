
export default class RavelstashExtension extends Extension {
    enable() {
        this._service = new RavelstashService(this.path);
    }

    disable() {
        this._service.destroy();
        this._service = null;
    }
}
