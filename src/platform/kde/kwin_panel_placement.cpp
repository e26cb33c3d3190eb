/*
 * Hands window placement to KWin by writing a small JavaScript program to a file of this process,
 * asking KWin over the session bus to load it, then to run it. The order is fixed: the file must
 * be complete before KWin is given its path, and KWin's answer to the load holds the number needed
 * to run it. Afterwards the script acts inside KWin on each added window whose process id and
 * class match, with no further calls from here. The returned object stands for the loaded script
 * and its file, and destroying it ends both.
 */
#include "platform/kde/kwin_panel_placement.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonValue>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("kwin");

const QString kService = QStringLiteral("org.kde.KWin");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kScriptInterface = QStringLiteral("org.kde.kwin.Script");
// Limits each call separately, and the calls block their thread: a load that tries both run paths
// can wait three times this long, plus once more to unload.
constexpr int kAnswerTimeoutMs = 3000;

// Both generations of KWin's scripting API: Plasma 6 names windows what 5 called clients.
// Unknown ones print a line in KWin's log and place nothing, rather than misplace the panel.
constexpr const char* kScript = R"JS(
const wanted = { appId: APP_ID, pid: PID, gap: GAP };
// Plasma 5 gives a window's class as bytes, Plasma 6 as text.
function text(value) {
    return typeof value === "string" ? value : String.fromCharCode.apply(null, new Uint8Array(value));
}
const added = workspace.windowAdded || workspace.clientAdded;
if (!added) {
    print("Ravelstash: this KWin's scripting API is unknown; the panel is not placed");
} else {
    added.connect(function (window) {
        if (window.pid !== wanted.pid || text(window.resourceClass) !== wanted.appId)
            return;
        const pointer = workspace.cursorPos;
        const area = workspace.clientArea(KWin.PlacementArea, window);
        const frame = window.frameGeometry;
        const width = frame.width, height = frame.height;
        // Below and to the right of the pointer; left of it or above it where the screen ends.
        let x = pointer.x + wanted.gap;
        if (x + width > area.x + area.width)
            x = pointer.x - wanted.gap - width;
        let y = pointer.y + wanted.gap;
        if (y + height > area.y + area.height)
            y = pointer.y - wanted.gap - height;
        x = Math.max(area.x, Math.min(x, area.x + area.width - width));
        y = Math.max(area.y, Math.min(y, area.y + area.height - height));
        window.frameGeometry = { x: x, y: y, width: width, height: height };
        if ("activeWindow" in workspace)
            workspace.activeWindow = window;
        else
            workspace.activeClient = window;
    });
}
)JS";

QDBusMessage call(const QString& path, const QString& interface, const QString& method) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
  // Without a running KWin the call fails instead of making the bus start one.
  message.setAutoStartService(false);
  return message;
}

std::filesystem::path scriptFolder() {
  // The runtime folder is the user's alone; /tmp would let others swap the file.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An empty value is caught too, since its first character is the terminating zero.
  if (runtime == nullptr || *runtime != '/') return {};
  return std::filesystem::path(runtime) / "ravelstash";
}

}  // namespace

QString KWinPanelPlacement::script(const std::string& appId, long pid, int gap) {
  // The app id as a JSON string is a JavaScript string, whatever it holds.
  const QString quoted =
      QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{QString::fromStdString(appId)})
                            .toJson(QJsonDocument::Compact));
  QString text = QString::fromLatin1(kScript);
  text.replace(QStringLiteral("APP_ID"), quoted.mid(1, quoted.size() - 2));
  text.replace(QStringLiteral("PID"), QString::number(pid));
  // With gap 8, a panel 400 wide and the pointer at x 1800 in an area from 0 to 1920, 1808 + 400
  // passes the edge, so the script takes 1800 - 8 - 400 = 1392.
  text.replace(QStringLiteral("GAP"), QString::number(gap));
  return text;
}

std::unique_ptr<KWinPanelPlacement> KWinPanelPlacement::load(const QDBusConnection& bus,
                                                             const std::string& appId, int gap) {
  if (!bus.isConnected()) return nullptr;
  const std::filesystem::path folder = scriptFolder();
  if (folder.empty()) {
    kLog.error("No XDG_RUNTIME_DIR for the script that places the panel; KWin places it");
    return nullptr;
  }
  // Keeps the filesystem calls from throwing; a folder that could not be made shows up below, when
  // the file cannot be written.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  const std::string file = (folder / ("panel-placement-" + std::to_string(getpid()) + ".js"));
  {
    // The enclosing block closes the stream, so the text is flushed before KWin is told to read
    // it.
    std::ofstream out(file, std::ios::trunc);
    out << script(appId, getpid(), gap).toStdString();
    if (!out) {
      kLog.error("Could not write the script that places the panel; KWin places it");
      return nullptr;
    }
  }
  const QString pluginName = QStringLiteral("ravelstash-panel-%1").arg(getpid());
  QDBusConnection connection(bus);
  QDBusMessage loadCall =
      call(QStringLiteral("/Scripting"), kScriptingInterface, QStringLiteral("loadScript"));
  loadCall << QString::fromStdString(file) << pluginName;
  const QDBusMessage loaded = connection.call(loadCall, QDBus::Block, kAnswerTimeoutMs);
  if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().size() != 1 ||
      loaded.arguments()[0].toInt() < 0) {
    // Removed by hand, as no object owns the file yet.
    std::filesystem::remove(file, error);
    kLog.info("KWin took no script to place the panel; it places the panel itself");
    return nullptr;
  }
  // From here each return without the object unloads the script and deletes the file through the
  // destructor.
  std::unique_ptr<KWinPanelPlacement> placement(new KWinPanelPlacement(bus, pluginName, file));
  const int id = loaded.arguments()[0].toInt();
  // Plasma 5 exports the script at /ID, Plasma 6 at /Scripting/ScriptID.
  for (const QString& path :
       {QStringLiteral("/%1").arg(id), QStringLiteral("/Scripting/Script%1").arg(id)}) {
    // For id 3 this tries /3, then /Scripting/Script3; an error reply or timeout moves on to the
    // next path.
    const QDBusMessage ran = connection.call(call(path, kScriptInterface, QStringLiteral("run")),
                                             QDBus::Block, kAnswerTimeoutMs);
    if (ran.type() == QDBusMessage::ReplyMessage) {
      kLog.info("Panel: placed at the pointer by a KWin script");
      return placement;
    }
  }
  kLog.error("KWin did not run the script that places the panel; it places the panel itself");
  return nullptr;
}

KWinPanelPlacement::KWinPanelPlacement(const QDBusConnection& bus, QString pluginName,
                                       std::string file)
    : bus_(bus), pluginName_(std::move(pluginName)), file_(std::move(file)) {}

KWinPanelPlacement::~KWinPanelPlacement() {
  QDBusMessage unload =
      call(QStringLiteral("/Scripting"), kScriptingInterface, QStringLiteral("unloadScript"));
  // Unloading goes by the name given at load, not by the script's number.
  unload << pluginName_;
  bus_.call(unload, QDBus::Block, kAnswerTimeoutMs);
  std::error_code error;
  std::filesystem::remove(file_, error);
}

}  // namespace ravelstash
