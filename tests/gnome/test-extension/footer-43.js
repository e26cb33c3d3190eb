
class Extension {
    enable() {
        this._hands = new TestHands();
    }

    disable() {
        this._hands.destroy();
        this._hands = null;
    }
}

function init() {
    return new Extension();
}
