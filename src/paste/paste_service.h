// PasteService: puts a history entry back on the clipboard and types the paste keystroke into
// the window that was in front.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

#include "capture/clipboard_item.h"
#include "platform/deferred_work.h"
#include "platform/workspace.h"

namespace ravelstash {

class ClipboardMonitor;
class HistoryStore;
class InputSynthesizer;
class KeyboardLayout;
class Settings;

struct PasteServices {
  InputSynthesizer& input;
  Workspace& workspace;
  KeyboardLayout& layout;
  MainQueue& queue;
};

class PasteService {
 public:
  PasteService(ClipboardMonitor& monitor, HistoryStore& store, Settings& settings,
               const PasteServices& services);

  // What of an entry goes on the clipboard: all of it, or its plain text alone. Asked for the
  // plain text of an entry without one, the service changes nothing and pastes nothing.
  enum class Form { asCaptured, plainText };

  // Writes the entry back and, when auto-paste is on and allowed, activates `target` and
  // types the paste keystroke of the window then in front (Ctrl+V, or what its class asks for)
  // once the user has let go of the modifier keys (or after a second).
  void copyAndPaste(const ClipboardItem& item, std::optional<WindowRef> target,
                    Form form = Form::asCaptured);

  // Writes the entry back without it being recorded again, and moves it to the front.
  void copyToPasteboard(const ClipboardItem& item);

  // Writes only the entry's plain text, as the program's own unrecorded write, and moves the
  // entry, kept whole, to the front. An entry without plain text gets the alert sound and
  // touches neither the clipboard nor the history. Whether the text was written.
  bool copyPlainTextToPasteboard(const ClipboardItem& item);

 private:
  using Deadline = std::chrono::steady_clock::time_point;

  void schedulePaste(Deadline deadline, Seconds delay);
  void postCommandV();

  ClipboardMonitor& monitor_;
  HistoryStore& store_;
  Settings& settings_;
  PasteServices services_;
  // Modifier checks waiting to run; dropped with the service.
  DeferredWork pendingChecks_;
};

}  // namespace ravelstash
