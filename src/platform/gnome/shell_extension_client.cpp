/*
 * Talks over D-Bus to the GNOME Shell extension, turning each method into one message and its
 * answer into plain C++ values. connect() has to come first: it registers the list types that
 * later calls send, subscribes to the extension's signals, and hands out a client only if the
 * extension answers with the expected version. Signals arrive through Qt's event loop and go on to
 * the handlers. Calls whose outcome matters block for at most kAnswerTimeoutMs, while read(),
 * placeWindow() and setStatusMenu() send their message without waiting.
 */
#include "platform/gnome/shell_extension_client.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

#include "platform/log.h"
#include "platform/translate.h"

namespace ravelstash {
namespace {

const Logger kLogger("gnome");

// Calls and signal subscriptions share these three names, so they have to match what the extension
// exports.
const QString kService = QStringLiteral("io.github.ravelstash.Shell");
const QString kPath = QStringLiteral("/io/github/ravelstash/Shell");
const QString kInterface = QStringLiteral("io.github.ravelstash.Shell1");
// The shell answers in milliseconds; a busy one gets a little longer before the start gives up
// on it, or our own write is taken as not made.
constexpr int kAnswerTimeoutMs = 3000;

// Only builds the message: the caller appends the arguments in the order the extension expects and
// picks between a blocking call() and a send() that does not wait.
QDBusMessage call(const QString& method) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  // The extension lives in the shell: nothing is started for it.
  message.setAutoStartService(false);
  return message;
}

// One item of the status menu as the extension takes it: (id, enabled, label).
struct MenuItemArgument {
  uint id = 0;
  bool enabled = true;
  QString label;
};

// The order and types of the fields make up the D-Bus signature, here (ubs), so a change needs the
// same change in operator>> and in the extension.
QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemArgument& item) {
  argument.beginStructure();
  argument << item.id << item.enabled << item.label;
  argument.endStructure();
  return argument;
}

// qDBusRegisterMetaType() needs both directions of streaming, even for a type that is only sent.
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemArgument& item) {
  argument.beginStructure();
  argument >> item.id >> item.enabled >> item.label;
  argument.endStructure();
  return argument;
}

// GNOME Shell's word on an extension that does not answer: out of date or failed, with the
// shell's release and error; not running otherwise (not enabled, or not loaded since).
ShellExtensionClient::Problem whyNotRunning(const QDBusConnection& bus) {
  const QString shell = QStringLiteral("org.gnome.Shell");
  const QString path = QStringLiteral("/org/gnome/Shell");
  const QString extensions = QStringLiteral("org.gnome.Shell.Extensions");
  QDBusMessage ask =
      QDBusMessage::createMethodCall(shell, path, extensions, QStringLiteral("GetExtensionInfo"));
  ask << QStringLiteral("ravelstash@ravelstash.github.io");
  ask.setAutoStartService(false);
  const QDBusMessage info = QDBusConnection(bus).call(ask, QDBus::Block, kAnswerTimeoutMs);
  // Left as it is, this means "not running", which is what each early return below reports.
  ShellExtensionClient::Problem problem;
  if (info.type() != QDBusMessage::ReplyMessage || info.arguments().size() != 1) return problem;
  const QVariantMap fields = qdbus_cast<QVariantMap>(info.arguments()[0]);
  // The shell's ExtensionState: 3 error, 4 out of date.
  const int state = fields.value(QStringLiteral("state")).toInt();
  // A missing state converts to 0 and so counts as not running too.
  if (state != 3 && state != 4) return problem;
  QDBusMessage version = QDBusMessage::createMethodCall(
      shell, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  version << extensions << QStringLiteral("ShellVersion");
  version.setAutoStartService(false);
  const QDBusMessage answer = QDBusConnection(bus).call(version, QDBus::Block, kAnswerTimeoutMs);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
    return problem;
  }
  // Properties.Get wraps the value in a variant of its own, which has to be unwrapped before the
  // string can be read.
  problem.shellVersion =
      answer.arguments()[0].value<QDBusVariant>().variant().toString().toStdString();
  // Both come from the same shell: one that names no release says nothing sure of the other.
  if (problem.shellVersion.empty()) return problem;
  problem.kind = state == 4 ? ShellExtensionClient::Problem::Kind::outOfDate
                            : ShellExtensionClient::Problem::Kind::failed;
  problem.shellError = fields.value(QStringLiteral("error")).toString().toStdString();
  return problem;
}

}  // namespace
}  // namespace ravelstash

// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace closes and opens again around it. It has to come before the first use of the type in a
// QVariant below.
Q_DECLARE_METATYPE(ravelstash::MenuItemArgument)

namespace ravelstash {

// The text is looked up with its %1 still in place and the shell's version goes in afterwards,
// since a filled-in text would match no translation. With `translated` false the English source is
// used, filled in the same way.
std::string ShellExtensionClient::describe(const Problem& problem, bool translated) {
  const char* source = "";
  switch (problem.kind) {
    case Problem::Kind::notRunning:
      source = RS_TRANSLATE_NOOP("ShellExtensionClient",
                                 "Ravelstash's GNOME Shell extension is not running: enable it "
                                 "with 'gnome-extensions enable ravelstash@ravelstash.github.io' "
                                 "and log out and in again.");
      break;
    case Problem::Kind::outOfDate:
      source = RS_TRANSLATE_NOOP("ShellExtensionClient",
                                 "GNOME Shell %1 does not run Ravelstash's extension, which is "
                                 "not made for this release of GNOME: install the Ravelstash "
                                 "made for it, or report this to Ravelstash's developers.");
      break;
    case Problem::Kind::failed:
      source = RS_TRANSLATE_NOOP("ShellExtensionClient",
                                 "Ravelstash's extension failed to start in GNOME Shell %1 (the "
                                 "shell's error is in Ravelstash's log): install the Ravelstash "
                                 "made for this release of GNOME, or report this to Ravelstash's "
                                 "developers.");
      break;
    case Problem::Kind::refused:
      source = RS_TRANSLATE_NOOP("ShellExtensionClient",
                                 "Ravelstash's GNOME Shell extension refused this program: it "
                                 "answers only the Ravelstash it was installed with.");
      break;
    case Problem::Kind::otherVersion:
      source = RS_TRANSLATE_NOOP("ShellExtensionClient",
                                 "Ravelstash's GNOME Shell extension is from another release of "
                                 "Ravelstash: log out and in again after updating, so that the "
                                 "shell loads the installed one.");
      break;
  }
  const std::string text = translated ? translate("ShellExtensionClient", source) : source;
  return withArguments(text, {problem.shellVersion});
}

// Null comes with `problem` saying why. It is reset first, so the returns that set nothing, such
// as a bus that is not connected or an answer of the wrong shape, report the default kind. On each
// failure after the client is made, its destructor takes the signal subscriptions back.
std::unique_ptr<ShellExtensionClient> ShellExtensionClient::connect(const QDBusConnection& bus,
                                                                    ChangeHandler changed,
                                                                    Problem& problem) {
  problem = Problem{};
  if (!bus.isConnected()) return nullptr;
  // Qt can only marshal registered types: the list of uint carries keyStroke()'s modifiers, the
  // list of MenuItemArgument setStatusMenu()'s items. Registering again on a later connect() does
  // no harm.
  qDBusRegisterMetaType<QList<uint>>();
  qDBusRegisterMetaType<MenuItemArgument>();
  qDBusRegisterMetaType<QList<MenuItemArgument>>();
  // Listening before the extension sends the current state, which it does right after answering.
  std::unique_ptr<ShellExtensionClient> client(new ShellExtensionClient(bus, std::move(changed)));
  const QDBusMessage answer =
      QDBusConnection(bus).call(call(QStringLiteral("Watch")), QDBus::Block, kAnswerTimeoutMs);
  if (answer.type() == QDBusMessage::ErrorMessage) {
    // Access denied comes from something that did answer, so it is a refusal, and the shell is
    // asked about the extension's state only for other errors.
    if (answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")) {
      problem.kind = Problem::Kind::refused;
    } else {
      problem = whyNotRunning(bus);
      if (problem.kind == Problem::Kind::failed) {
        kLogger.error("GNOME Shell's error in Ravelstash's extension: " + problem.shellError);
      }
    }
    return nullptr;
  }
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
    return nullptr;
  }
  // Checked before a client is handed out, because the other methods rely on both sides agreeing
  // about the arguments.
  if (answer.arguments()[0].toUInt() != kVersion) {
    problem.kind = Problem::Kind::otherVersion;
    return nullptr;
  }
  return client;
}

// SLOT() names are looked up at run time, so the compiler does not notice a renamed slot or
// changed parameters: both this list and the destructor's have to follow.
ShellExtensionClient::ShellExtensionClient(const QDBusConnection& bus, ChangeHandler changed)
    : bus_(bus), changed_(std::move(changed)) {
  bus_.connect(kService, kPath, kInterface, QStringLiteral("SelectionChanged"), this,
               SLOT(onSelectionChanged(QDBusMessage)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("ShortcutPressed"), this,
               SLOT(shortcutPressed()));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("StatusMenuActivated"), this,
               SLOT(statusMenuActivated(uint)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("StatusMenuOpened"), this,
               SLOT(statusMenuOpened()));
}

// Each disconnect repeats the arguments of its connect, as Qt finds the subscription by them.
ShellExtensionClient::~ShellExtensionClient() {
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("SelectionChanged"), this,
                  SLOT(onSelectionChanged(QDBusMessage)));
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("ShortcutPressed"), this,
                  SLOT(shortcutPressed()));
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("StatusMenuActivated"), this,
                  SLOT(statusMenuActivated(uint)));
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("StatusMenuOpened"), this,
                  SLOT(statusMenuOpened()));
}

// The handlers are optional, and calling an empty std::function would throw, hence the check here
// and in the next two slots.
void ShellExtensionClient::shortcutPressed() {
  if (onShortcut) onShortcut();
}

void ShellExtensionClient::statusMenuActivated(uint item) {
  if (onStatusMenuItem) onStatusMenuItem(item);
}

void ShellExtensionClient::statusMenuOpened() {
  if (onStatusMenuOpened) onStatusMenuOpened();
}

// Takes the whole message so that it can check the arguments itself: selection, serial, types and
// a flag. A message with another count is dropped, and so is a selection above 1, before the cast
// could make an enum value that does not exist.
void ShellExtensionClient::onSelectionChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() != 4) return;
  const std::uint32_t selection = arguments[0].toUInt();
  if (selection > 1) return;
  Change change{
      static_cast<Selection>(selection), arguments[1].toULongLong(), {}, arguments[3].toBool()};
  for (const QString& type : arguments[2].toStringList()) {
    change.types.push_back(type.toStdString());
  }
  changed_(change);
}

// Takes over `fd`, which the caller must not use or close afterwards. Nothing waits for an answer:
// the content comes through the pipe, whose reader sees its end once the copies of `fd` are
// closed.
void ShellExtensionClient::read(Selection selection, std::uint64_t serial, const std::string& type,
                                int fd) {
  QDBusMessage message = call(QStringLiteral("Read"));
  // QDBusUnixFileDescriptor keeps a copy: ours closes now, and the pipe ends once the extension
  // closes its copy.
  message << static_cast<std::uint32_t>(selection) << static_cast<qulonglong>(serial)
          << QString::fromStdString(type) << QVariant::fromValue(QDBusUnixFileDescriptor(fd));
  ::close(fd);
  // The message still holds its own copy of the descriptor, so closing ours above does not affect
  // what is sent.
  bus_.send(message);
}

// The bytes travel as a byte array with an explicit size, so zero bytes and data that is not UTF-8
// arrive unchanged. The result is the number the extension answers with, which lets a caller tell
// its own change from others. It is absent on an error or a timeout.
std::optional<std::uint64_t> ShellExtensionClient::set(Selection selection, const std::string& type,
                                                       const std::string& data) {
  QDBusMessage message = call(QStringLiteral("SetSelection"));
  message << static_cast<std::uint32_t>(selection) << QString::fromStdString(type)
          << QByteArray(data.data(), static_cast<qsizetype>(data.size()));
  const QDBusMessage answer = bus_.call(message, QDBus::Block, kAnswerTimeoutMs);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
    kLogger.error("GNOME Shell did not take the clipboard from Ravelstash's extension: " +
                  answer.errorMessage().toStdString());
    return std::nullopt;
  }
  return answer.arguments()[0].toULongLong();
}

// 0 stands for no usable answer, so a caller cannot tell a failed call from an extension that
// answers 0.
std::uint64_t ShellExtensionClient::frontWindow() {
  const QDBusMessage answer =
      bus_.call(call(QStringLiteral("FrontWindow")), QDBus::Block, kAnswerTimeoutMs);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) return 0;
  return answer.arguments()[0].toULongLong();
}

std::optional<ShellExtensionClient::WindowInfo> ShellExtensionClient::windowInfo(
    std::uint64_t window) {
  QDBusMessage message = call(QStringLiteral("WindowInfo"));
  message << static_cast<qulonglong>(window);
  const QDBusMessage answer = bus_.call(message, QDBus::Block, kAnswerTimeoutMs);
  const QList<QVariant> arguments = answer.arguments();
  // The count is tested before the first argument is read. That argument says whether the other
  // two hold anything: an answer of (false, ...) gives nothing, just like an error.
  if (answer.type() != QDBusMessage::ReplyMessage || arguments.size() != 3 ||
      !arguments[0].toBool()) {
    return std::nullopt;
  }
  return WindowInfo{arguments[1].toBool(), arguments[2].toString().toStdString()};
}

// The answer is ignored but still waited for, so a caller's next step comes after the extension
// has replied, or the call has failed or timed out.
void ShellExtensionClient::activate(std::uint64_t window) {
  QDBusMessage message = call(QStringLiteral("Activate"));
  message << static_cast<qulonglong>(window);
  bus_.call(message, QDBus::Block, kAnswerTimeoutMs);
}

// Absent means no usable answer, which keeps it apart from an answer of 0.
std::optional<std::uint32_t> ShellExtensionClient::modifiers() {
  const QDBusMessage answer =
      bus_.call(call(QStringLiteral("Modifiers")), QDBus::Block, kAnswerTimeoutMs);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
    return std::nullopt;
  }
  return answer.arguments()[0].toUInt();
}

// The modifiers are widened to uint because that is the list type connect() registered, and they
// keep the caller's order. True means only that the extension replied without an error.
bool ShellExtensionClient::keyStroke(std::uint16_t key,
                                     const std::vector<std::uint16_t>& modifiers) {
  QDBusMessage message = call(QStringLiteral("KeyStroke"));
  QList<uint> held;
  for (const std::uint16_t modifier : modifiers) held.push_back(modifier);
  message << static_cast<uint>(key) << QVariant::fromValue(held);
  const QDBusMessage answer = bus_.call(message, QDBus::Block, kAnswerTimeoutMs);
  return answer.type() == QDBusMessage::ReplyMessage;
}

// Absent only when the call failed or its answer had the wrong shape. Otherwise the extension's
// flag and text are passed on as they came, so a caller has to look at the flag as well.
std::optional<ShellExtensionClient::Binding> ShellExtensionClient::bindShortcut(
    std::uint32_t keycode, std::uint32_t modifiers) {
  QDBusMessage message = call(QStringLiteral("BindShortcut"));
  message << static_cast<uint>(keycode) << static_cast<uint>(modifiers);
  const QDBusMessage answer = bus_.call(message, QDBus::Block, kAnswerTimeoutMs);
  const QList<QVariant> arguments = answer.arguments();
  if (answer.type() != QDBusMessage::ReplyMessage || arguments.size() != 2) {
    kLogger.error("Ravelstash's GNOME Shell extension did not bind the shortcut: " +
                  answer.errorMessage().toStdString());
    return std::nullopt;
  }
  return Binding{arguments[0].toBool(), arguments[1].toString().toStdString()};
}

// Waits like activate(), so a bindShortcut() made next is sent only after this call has ended.
void ShellExtensionClient::unbindShortcut() {
  bus_.call(call(QStringLiteral("UnbindShortcut")), QDBus::Block, kAnswerTimeoutMs);
}

std::optional<ShellExtensionClient::Monitors> ShellExtensionClient::monitors() {
  const QDBusMessage answer =
      bus_.call(call(QStringLiteral("Monitors")), QDBus::Block, kAnswerTimeoutMs);
  const QList<QVariant> arguments = answer.arguments();
  // Qt leaves an array of structures undecoded, as a QDBusArgument inside the variant, and it is
  // read by hand below.
  if (answer.type() != QDBusMessage::ReplyMessage || arguments.size() != 2 ||
      !arguments[1].canConvert<QDBusArgument>()) {
    return std::nullopt;
  }
  Monitors result;
  result.primary = arguments[0].toUInt();
  // Has to be const: on a non-const QDBusArgument, beginStructure() and its like choose the
  // overloads that write instead of read.
  const QDBusArgument list = arguments[1].value<QDBusArgument>();
  // Eight ints for each monitor, in the order of the reads below. Another signature is turned down
  // here, before anything is extracted with the wrong types.
  if (list.currentSignature() != QStringLiteral("a(iiiiiiii)")) return std::nullopt;
  list.beginArray();
  while (!list.atEnd()) {
    Monitor monitor;
    list.beginStructure();
    list >> monitor.x >> monitor.y >> monitor.width >> monitor.height >> monitor.workX >>
        monitor.workY >> monitor.workWidth >> monitor.workHeight;
    list.endStructure();
    result.monitors.push_back(monitor);
  }
  list.endArray();
  // Keeps `primary` a usable index: 2 with two monitors becomes 0. With an empty list 0 points at
  // nothing either, so callers check for that first, as GnomeScreens::load() does.
  if (result.primary >= result.monitors.size()) result.primary = 0;
  return result;
}

// The position is in the shell's coordinates, as the monitors are; GnomeScreens does the flip.
std::optional<ShellExtensionClient::PointerPosition> ShellExtensionClient::pointer() {
  const QDBusMessage answer =
      bus_.call(call(QStringLiteral("Pointer")), QDBus::Block, kAnswerTimeoutMs);
  const QList<QVariant> arguments = answer.arguments();
  if (answer.type() != QDBusMessage::ReplyMessage || arguments.size() != 2) return std::nullopt;
  return PointerPosition{arguments[0].toInt(), arguments[1].toInt()};
}

// `x` and `y` are the window's top left in the shell's coordinates, already converted by
// GnomeScreens::placeWindow(). A failure goes unnoticed here, as no answer is awaited.
void ShellExtensionClient::placeWindow(const std::string& appId, int x, int y) {
  QDBusMessage message = call(QStringLiteral("PlaceWindow"));
  message << QString::fromStdString(appId) << x << y;
  bus_.send(message);
}

// An empty `items` still goes out as an array of the right signature, because the registered list
// type supplies it.
void ShellExtensionClient::setStatusMenu(const std::string& icon,
                                         const std::vector<MenuItem>& items) {
  QList<MenuItemArgument> list;
  for (const MenuItem& item : items) {
    list.push_back({item.id, item.enabled, QString::fromStdString(item.label)});
  }
  QDBusMessage message = call(QStringLiteral("SetStatusMenu"));
  message << QString::fromStdString(icon) << QVariant::fromValue(list);
  bus_.send(message);
}

}  // namespace ravelstash
