
export default class RavelstashTestHands extends Extension {
    enable() {
        this._hands = new TestHands();
    }

    disable() {
        this._hands.destroy();
        this._hands = null;
    }
}
