/*
 * Binds one global shortcut through the desktop portal over D-Bus and passes its activations to
 * the installed handlers. A blocking probe decides whether the service is created at all; after
 * that, registering is asynchronous: CreateSession is asked first, and its Response either reports
 * the shortcut bound already or leads to BindShortcuts. Each such call goes through a one-shot
 * waiter that listens for the request's Response signal. A shared session record ties the steps
 * together: the handle marks it ended, the callbacks check that mark before acting, and the signal
 * slots compare its path with the one in the signal.
 */
#include "platform/portal/portal_hotkey_service.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/log.h"
#include "platform/translate.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"hotkey"};

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// Asking whether the portal is there must not hold up the start for long.
constexpr int kProbeTimeoutMs = 2000;
// A binding not answered by then waits for the user, in a dialog of the desktop's.
constexpr int kAskingAfterMs = 500;

// One entry of the a(sa{sv}) lists the portal takes and gives.
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};

// Writes the id before the properties because the (sa{sv}) signature fixes that order; the reading
// operator below has to mirror it.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

}  // namespace
}  // namespace ravelstash

// Qt needs these declarations at global scope and ahead of the first QVariant::fromValue that
// stores the types.
Q_DECLARE_METATYPE(ravelstash::PortalShortcut)
Q_DECLARE_METATYPE(QList<ravelstash::PortalShortcut>)

namespace ravelstash {
namespace {

// Waits for one request's Response signal and hands it on once.
class ResponseWaiter : public QObject {
  Q_OBJECT

 public:
  using Then = std::function<void(std::uint32_t, const QVariantMap&)>;
  explicit ResponseWaiter(Then then) : then_(std::move(then)) {}

  // The guard matters because a waiter can be reached by several ways: a Response on the predicted
  // path, one on the path the portal chose, and a failed call. Only the first runs `then_`. The
  // object may be inside its own slot here, so it leaves through deleteLater rather than being
  // deleted at once.
  void finish(std::uint32_t response, const QVariantMap& results) {
    if (done_) return;
    done_ = true;
    then_(response, results);
    deleteLater();
  }

 public slots:
  void onResponse(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // A Response without both its code and its results counts as a failure: 2 is neither success
    // (0) nor the user's cancellation (1).
    if (arguments.size() < 2) return finish(2, {});
    finish(arguments[0].toUInt(), qdbus_cast<QVariantMap>(arguments[1]));
  }

 private:
  Then then_;
  bool done_ = false;
};

}  // namespace

// The registration's portal session; closed when the handle goes, or once it arrives if the
// handle went first.
struct PortalHotkeyService::Session {
  HotkeyId id;
  // Empty until CreateSession has answered, which tells the code that there is nothing to close or
  // compare with yet.
  QString path;
  bool bound = false;  // the desktop confirmed the shortcut
  // Set when the handle goes; callbacks still under way hold this record and read it to stay
  // quiet.
  bool ended = false;
};

// The handle given to the caller. It shares the session record with the pending callbacks, so the
// record outlives the handle while an answer is still due.
class PortalHotkeyService::Registration : public HotkeyHandle {
 public:
  Registration(QDBusConnection bus, std::shared_ptr<Session> session)
      : bus_(std::move(bus)), session_(std::move(session)) {}
  ~Registration() override {
    session_->ended = true;
    // With no path yet, CreateSession is still unanswered; its callback sees `ended` and closes
    // the session when the path arrives.
    if (!session_->path.isEmpty()) close(bus_, session_->path);
  }

  static void close(QDBusConnection& bus, const QString& path) {
    // Sent without waiting for a reply, so dropping a handle does not block on the portal.
    bus.send(QDBusMessage::createMethodCall(kPortalService, path, kSessionInterface,
                                            QStringLiteral("Close")));
  }

 private:
  QDBusConnection bus_;
  std::shared_ptr<Session> session_;
};

// Makes two blocking calls, the version probe and the registration, each limited to 2000 ms, so a
// silent portal can hold the caller for about 4 seconds at worst. Only a failed probe gives null;
// a failed registration merely leaves `named` false.
std::unique_ptr<PortalHotkeyService> PortalHotkeyService::connect(const QDBusConnection& bus,
                                                                  KeyboardLayout& layout,
                                                                  const std::string& appId) {
  if (!bus.isConnected()) return nullptr;
  QDBusMessage probe = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  probe << kShortcutsInterface << QStringLiteral("version");
  // `call` is not const, so it is made on a copy of the connection object; copies refer to the
  // same underlying connection.
  const QDBusMessage answer = QDBusConnection(bus).call(probe, QDBus::Block, kProbeTimeoutMs);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return nullptr;
  // Properties.Get wraps its value in a D-Bus variant, which has to be unwrapped before the number
  // can be read.
  const std::uint32_t version =
      answer.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
  // xdg-desktop-portal 1.22 and later make no session for a program they cannot name by its
  // desktop entry, told on this connection; older ones know no registry. Qt 6.11 registers by
  // itself, and a second registration is refused: either way the portal knows the program.
  QDBusMessage registration = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
      QStringLiteral("Register"));
  registration << QString::fromStdString(appId) << QVariantMap();
  const QDBusMessage registered =
      QDBusConnection(bus).call(registration, QDBus::Block, kProbeTimeoutMs);
  // A reply means the portal took the name. An UnknownMethod error means there is no registry, and
  // stays false without a log line; other errors are looked at below.
  bool named = registered.type() == QDBusMessage::ReplyMessage;
  if (registered.type() == QDBusMessage::ErrorMessage &&
      registered.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
    // What the portal says when Qt registered first.
    named = registered.errorMessage().contains(QLatin1String("already associated"));
    if (!named) {
      kLogger.info("The portal's registry did not register " + appId + ": " +
                   registered.errorMessage().left(200).toStdString());
    }
  }
  // QtDBus can only marshal and demarshal the shortcut lists once both types are registered, so
  // this precedes the first request.
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
  return std::unique_ptr<PortalHotkeyService>(new PortalHotkeyService(bus, layout, version, named));
}

PortalHotkeyService::PortalHotkeyService(const QDBusConnection& bus, KeyboardLayout& layout,
                                         std::uint32_t version, bool namedByEntry)
    : bus_(bus), layout_(layout), version_(version), namedByEntry_(namedByEntry) {
  // Both signals come from the portal's one object, not from a session's own, so the slots have to
  // pick out our session by the path in the first argument.
  bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
               SLOT(onActivated(QDBusMessage)));
  bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("ShortcutsChanged"),
               this, SLOT(onShortcutsChanged(QDBusMessage)));
}

PortalHotkeyService::~PortalHotkeyService() {
  bus_.disconnect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                  this, SLOT(onActivated(QDBusMessage)));
  bus_.disconnect(kPortalService, kPortalPath, kShortcutsInterface,
                  QStringLiteral("ShortcutsChanged"), this, SLOT(onShortcutsChanged(QDBusMessage)));
}

std::unique_ptr<HotkeyHandle> PortalHotkeyService::installHandler(Handler handler) {
  return handlers_.install(std::move(handler));
}

// For example, Command and Shift with a key the layout translates to "V" give "CTRL+SHIFT+v": the
// modifiers come in a fixed order and the key in lower case. The fixed order also keeps the
// session token the same for the same combination.
QString PortalHotkeyService::triggerText(std::uint32_t keyCode, std::uint32_t carbonModifiers,
                                         KeyboardLayout& layout) {
  // A code above 0xffff is turned away before the cast, which would otherwise cut it down to some
  // other key's code.
  const auto text =
      keyCode <= 0xffff ? layout.translate(static_cast<std::uint16_t>(keyCode)) : std::nullopt;
  // Letters and digits are named by themselves; other keys are left for the user to choose in
  // the desktop's dialog.
  if (!text || text->size() != 1 || !std::isalnum(static_cast<unsigned char>((*text)[0]))) {
    // The modifiers are dropped along with the unnamed key, so the caller sends no preferred
    // trigger at all.
    return {};
  }
  QString trigger;
  if (carbonModifiers & carbon_modifiers::kCommand) trigger += QStringLiteral("CTRL+");
  if (carbonModifiers & carbon_modifiers::kShift) trigger += QStringLiteral("SHIFT+");
  if (carbonModifiers & carbon_modifiers::kOption) trigger += QStringLiteral("ALT+");
  if (carbonModifiers & carbon_modifiers::kControl) trigger += QStringLiteral("LOGO+");
  return trigger + QString::fromStdString(*text).toLower();
}

namespace {

// Our shortcut's trigger as a Response's "shortcuts" lists it (empty when it names none);
// absent when it does not list our shortcut.
std::optional<QString> boundTrigger(const QVariant& list) {
  QList<PortalShortcut> bound;
  // Inside a results map the list arrives still marshalled, as a QDBusArgument. A missing or
  // differently typed value leaves `bound` empty, and the function then returns absent.
  if (list.canConvert<QDBusArgument>()) list.value<QDBusArgument>() >> bound;
  for (const PortalShortcut& shortcut : bound) {
    if (shortcut.id == QLatin1String(PortalHotkeyService::kShortcutId)) {
      return shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    }
  }
  return std::nullopt;
}

}  // namespace

// For example, "CTRL+SHIFT+v" gives "ravelstash_CTRL_SHIFT_v". The replacement works on a copy,
// since QString::replace changes the string in place.
QString PortalHotkeyService::sessionToken(const QString& trigger) {
  // The trigger holds letters, digits and '+' only, and a token letters, digits and '_'.
  return QString::fromLatin1(kSessionToken) + QLatin1Char('_') +
         QString(trigger).replace(QLatin1Char('+'), QLatin1Char('_'));
}

namespace {

// A map without "shortcuts" yields an invalid QVariant, which the overload above turns into
// absent.
std::optional<QString> boundTrigger(const QVariantMap& results) {
  return boundTrigger(results.value(QStringLiteral("shortcuts")));
}

// The text comes from the desktop, so its length is capped at 64 characters before it reaches the
// log or a report.
std::string shownTrigger(const QString& trigger) { return trigger.left(64).toStdString(); }

void logBound(const QString& trigger, bool kept) {
  kLogger.info("The desktop bound the shortcut" +
               (trigger.isEmpty() ? std::string() : " to " + shownTrigger(trigger)) +
               (kept ? "; it keeps it, and its settings change it" : ""));
}

}  // namespace

// Returns a handle at once, before the portal has answered; later outcomes arrive through
// `report`, so this implementation does not use the error alternative of the variant.
std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> PortalHotkeyService::registerHotkey(
    std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) {
  auto session = std::make_shared<Session>();
  session->id = id;
  // Signals are matched against this newest session only; an earlier registration's session no
  // longer receives activations.
  session_ = session;
  const QString trigger = triggerText(keyCode, carbonModifiers, layout_);
  QVariantMap properties;
  // What the desktop's shortcut settings and its confirmation call the shortcut.
  properties.insert(
      QStringLiteral("description"),
      QString::fromStdString(translate("PortalHotkeyService", "Show the clipboard history")));
  if (!trigger.isEmpty()) properties.insert(QStringLiteral("preferred_trigger"), trigger);
  const QList<PortalShortcut> shortcuts{{QString::fromLatin1(kShortcutId), properties}};
  QVariantMap options;
  options.insert(QStringLiteral("session_handle_token"), sessionToken(trigger));
  // xdg-desktop-portal 1.16.0 with Plasma 5.27 binds the shortcuts named here and nothing that
  // BindShortcuts asks for; later portals bind through BindShortcuts and ignore this.
  options.insert(QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts));
  // The callback captures `session` by shared pointer, so it can still read `ended` after the
  // handle and its registration are gone.
  request(
      QStringLiteral("CreateSession"), {}, options,
      [this, session, shortcuts](std::uint32_t response, const QVariantMap& results) {
        const QString path = results.value(QStringLiteral("session_handle")).toString();
        if (response != 0 || path.isEmpty()) {
          kLogger.error("The desktop's shortcut portal did not open a session");
          // The failure is logged either way, but reported only while someone still holds the
          // handle.
          if (!session->ended) report({Standing::failed});
          return;
        }
        session->path = path;
        // The handle went while the session was being made; without this close the portal would
        // keep a session nobody owns.
        if (session->ended) return Registration::close(bus_, path);
        if (const auto trigger = boundTrigger(results)) {
          // Bound already. Plasma 5.27 would answer BindShortcuts by opening its shortcut
          // settings, and bind nothing.
          session->bound = true;
          logBound(*trigger, namedByEntry_);
          report({Standing::bound, shownTrigger(*trigger)});
          return;
        }
        // The desktop may ask the user first; what it asks says so once it takes a while.
        auto* asking = new QTimer(this);
        asking->setSingleShot(true);
        // The check covers a session that ended or was bound before the timer fired, so neither is
        // announced as waiting for the user.
        QObject::connect(asking, &QTimer::timeout, this, [this, session] {
          if (!session->ended && !session->bound) report({Standing::asking});
        });
        asking->start(kAskingAfterMs);
        request(
            QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(path)), QVariant::fromValue(shortcuts), QString()},
            {}, [this, session, asking](std::uint32_t response, const QVariantMap& results) {
              // An answer in hand ends the wait, whatever it says, so the timer goes before the
              // outcome is looked at.
              asking->deleteLater();
              if (session->ended) return;
              if (response != 0) {
                kLogger.error(response == 1
                                  ? "The shortcut was not bound: the request was cancelled"
                                  : "The desktop's shortcut portal did not bind the shortcut");
                // Code 1 is the user's cancellation and is reported as refused; any other nonzero
                // code, including the waiter's own 2, is reported as failed.
                report({response == 1 ? Standing::refused : Standing::failed});
                return;
              }
              session->bound = true;
              // A successful answer counts as bound even when it does not list our shortcut; the
              // trigger reported is then empty.
              const QString trigger = boundTrigger(results).value_or(QString());
              logBound(trigger, namedByEntry_);
              report({Standing::bound, shownTrigger(trigger)});
            });
      });
  return std::make_unique<Registration>(bus_, session);
}

// With the token "ravelstash1" the caller ":1.42" gets
// "/org/freedesktop/portal/desktop/request/1_42/ravelstash1". The leading colon is dropped by
// `mid(1)`.
QString PortalHotkeyService::requestPath(const QString& token) const {
  // The portal names a request after its caller: ":1.42" makes "1_42".
  QString sender = bus_.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// A portal call answers twice: the method's reply only names a request object, and the real result
// follows in that object's Response signal. A failed call produces no such signal, so the waiter
// is then finished by hand and `then` still runs.
void PortalHotkeyService::request(const QString& method, QList<QVariant> arguments,
                                  QVariantMap options,
                                  std::function<void(std::uint32_t, const QVariantMap&)> then) {
  // The counter gives each request of this service its own token, hence its own path, so one
  // waiter does not receive another's Response.
  const QString token = QStringLiteral("ravelstash%1").arg(nextToken_++);
  options.insert(QStringLiteral("handle_token"), token);
  auto* waiter = new ResponseWaiter(std::move(then));
  // As a child of the service the waiter dies with it, so the callbacks that capture the service
  // do not run after its destruction.
  waiter->setParent(this);
  // Listening before asking: the answer may come before the call returns.
  const QString path = requestPath(token);
  bus_.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), waiter,
               SLOT(onResponse(QDBusMessage)));
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
  // The options go last, after the method's own arguments, as both portal methods used here
  // expect.
  arguments.append(options);
  call.setArguments(arguments);
  // The watcher belongs to the waiter: if the Response comes first and the waiter deletes itself,
  // the watcher and its callback go too.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), waiter);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, waiter,
                   [this, waiter, path](QDBusPendingCallWatcher* finished) {
                     const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                     finished->deleteLater();
                     if (reply.isError()) {
                       kLogger.error("The desktop's shortcut portal refused a request: " +
                                     reply.error().message().left(200).toStdString());
                       return waiter->finish(2, {});
                     }
                     // Older portals choose the request's path themselves.
                     const QString given = reply.value().path();
                     // The subscription to the predicted path stays; `done_` in the waiter keeps a
                     // second Response from running `then` again.
                     if (given != path) {
                       bus_.connect(kPortalService, given, kRequestInterface,
                                    QStringLiteral("Response"), waiter,
                                    SLOT(onResponse(QDBusMessage)));
                     }
                   });
}

// Needs an open session but not a confirmed binding, and blocks for up to 2000 ms. True means the
// portal accepted the request, not that the user changed anything.
bool PortalHotkeyService::configure() {
  if (version_ < 2 || !session_ || session_->ended || session_->path.isEmpty()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("ConfigureShortcuts"));
  call << QVariant::fromValue(QDBusObjectPath(session_->path)) << QString() << QVariantMap();
  const QDBusMessage answer = bus_.call(call, QDBus::Block, kProbeTimeoutMs);
  if (answer.type() != QDBusMessage::ReplyMessage) {
    kLogger.error("The desktop's shortcut portal did not open its shortcut settings: " +
                  answer.errorMessage().left(200).toStdString());
    return false;
  }
  kLogger.info("Asked the desktop to show its settings of the shortcut");
  return true;
}

// Ignored until our binding is confirmed, and for other sessions' paths. A list that lacks our
// shortcut changes nothing: no report is made and `bound` stays as it was.
void PortalHotkeyService::onShortcutsChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() < 2 || !session_ || session_->ended || !session_->bound ||
      arguments[0].value<QDBusObjectPath>().path() != session_->path) {
    return;
  }
  if (const auto trigger = boundTrigger(arguments[1])) {
    kLogger.info("The desktop changed the shortcut" +
                 (trigger->isEmpty() ? std::string() : " to " + shownTrigger(*trigger)));
    report({Standing::bound, shownTrigger(*trigger)});
  }
}

// Passes on an activation only when the session is live and bound and both its path and the
// shortcut id match.
void PortalHotkeyService::onActivated(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() < 2 || !session_ || session_->ended || !session_->bound) return;
  if (arguments[0].value<QDBusObjectPath>().path() != session_->path ||
      arguments[1].toString() != QLatin1String(kShortcutId)) {
    return;
  }
  // Hands on the id given at registration, since the portal knows the shortcut only by its string
  // identifier.
  handlers_.deliver(session_->id);
}

}  // namespace ravelstash

#include "portal_hotkey_service.moc"
