// PasteFixture: the core objects of the program on fakes, up to the paste service, as the
// panel, the menu and the settings tests build on them.
#pragma once

#include "../capture/capture_fixture.h"
#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "paste/paste_service.h"
#include "settings/settings.h"
#include "support/fake_background_queue.h"
#include "support/fake_defaults_store.h"
#include "support/fake_input_synthesizer.h"
#include "support/fake_keyboard_layout.h"
#include "support/fake_log.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "support/fake_workspace.h"

namespace ravelstash {

class PasteFixture : public CaptureFixture {
 protected:
  PasteFixture() { pasteboard_.runCapturesOn(queue_); }

  FakeLog log_;
  FakeMainQueue queue_;
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  HistoryStore store_{settings_};
  FakeBackgroundQueue decoding_{queue_};
  ClipboardMonitor monitor_{pasteboard_, store_, settings_, queue_, decoders_, decoding_};
  FakeInputSynthesizer input_{[this] { return queue_.now(); }};
  FakeWorkspace workspace_;
  FakeKeyboardLayout layout_;
  PasteService paste_{monitor_, store_, settings_, {input_, workspace_, layout_, queue_}};
};

}  // namespace ravelstash
