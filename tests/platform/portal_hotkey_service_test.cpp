// The shortcut through the GlobalShortcuts portal, against a portal of our own on a private
// session bus: what is asked for, what an activation does, and what ends the session.
#include "platform/portal/portal_hotkey_service.h"

#include <gtest/gtest.h>

#include <mutex>
#include <tuple>
#include <utility>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include "support/fake_keyboard_layout.h"
#include "support/fake_log.h"

// One entry of the a(sa{sv}) lists the portal gives.
struct BoundShortcut {
  QString id;
  QVariantMap properties;
};

inline QDBusArgument& operator<<(QDBusArgument& argument, const BoundShortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, BoundShortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

Q_DECLARE_METATYPE(BoundShortcut)

namespace ravelstash::testing {
namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const std::string kAppId = "io.github.ravelstash.ravelstash";

// Runs the event loop until `done` holds; whether it did within `limitMs`.
bool spinUntil(const std::function<bool()>& done, int limitMs = 10'000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

// The portal's side: answers the calls a client makes, as xdg-desktop-portal does. It runs on a
// thread of its own, as a portal runs in a process of its own: the client's probe blocks.
class FakePortal : public QDBusVirtualObject {
 public:
  explicit FakePortal(QDBusConnection bus) : bus_(std::move(bus)) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    const std::lock_guard lock(mutex);
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    if (member == QLatin1String("Get")) {
      bus_.send(message.createReply(QVariant::fromValue(QDBusVariant(version))));
      return true;
    }
    if (member == QLatin1String("Register")) {
      if (!knowsRegistry) return false;  // an older portal
      registeredAppId = arguments[0].toString();
      registeredBeforeSession = session.isEmpty();
      bus_.send(registerError.isEmpty()
                    ? message.createReply()
                    : message.createErrorReply(
                          QStringLiteral("org.freedesktop.portal.Error.Failed"), registerError));
      return true;
    }
    if (member == QLatin1String("ConfigureShortcuts")) {
      if (version < 2) return false;
      configuredSession = arguments[0].value<QDBusObjectPath>().path();
      bus_.send(message.createReply());
      return true;
    }
    if (member == QLatin1String("Close")) {
      closed.push_back(message.path());
      bus_.send(message.createReply());
      return true;
    }
    const QVariantMap options = qdbus_cast<QVariantMap>(arguments.last());
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString request = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                            options.value(QStringLiteral("handle_token")).toString();
    QVariantMap results;
    std::uint32_t response = 0;
    if (member == QLatin1String("CreateSession")) {
      sessionToken = options.value(QStringLiteral("session_handle_token")).toString();
      session = kPath + QStringLiteral("/session/") + sender + QLatin1Char('/') + sessionToken;
      results.insert(QStringLiteral("session_handle"), session);
      const QVariant named = options.value(QStringLiteral("shortcuts"));
      if (named.canConvert<QDBusArgument>()) {
        createdId = readShortcuts(named.value<QDBusArgument>()).first;
      }
      // As xdg-desktop-portal 1.16.0 with Plasma 5.27 does: what CreateSession names is bound.
      if (bindAtCreate) results.insert(QStringLiteral("shortcuts"), named);
    } else if (member == QLatin1String("BindShortcuts")) {
      boundSession = arguments[0].value<QDBusObjectPath>().path();
      std::tie(boundId, preferredTrigger) = readShortcuts(arguments[1].value<QDBusArgument>());
      response = bindResponse;
      if (response == 0) results.insert(QStringLiteral("shortcuts"), shortcutList(bindTrigger));
    } else {
      return false;
    }
    bus_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    // After the reply, as a portal that asks the user answers.
    const int delay = member == QLatin1String("BindShortcuts") ? bindDelayMs : 0;
    QTimer::singleShot(delay, [this, request, response, results] {
      QDBusMessage signal = QDBusMessage::createSignal(
          request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
      signal << response << results;
      bus_.send(signal);
    });
    return true;
  }

  // What the client asked for so far; read under the lock.
  template <typename F>
  auto read(F f) {
    const std::lock_guard lock(mutex);
    return f();
  }

  void activate(const QString& sessionPath, const QString& id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << qulonglong(0)
           << QVariantMap();
    bus_.send(signal);
  }

  // The user changes the trigger in the desktop's settings.
  void changeTrigger(const QString& sessionPath, const QString& trigger) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("ShortcutsChanged"));
    signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << shortcutList(trigger);
    bus_.send(signal);
  }

  // Our shortcut bound to `trigger`, as an a(sa{sv}) list.
  static QVariant shortcutList(const QString& trigger) {
    QVariantMap properties;
    properties.insert(QStringLiteral("trigger_description"), trigger);
    return QVariant::fromValue(
        QList<BoundShortcut>{{QStringLiteral("toggle-history"), properties}});
  }

  // The id and preferred trigger of the last shortcut in an a(sa{sv}) list.
  static std::pair<QString, QString> readShortcuts(const QDBusArgument& list) {
    std::pair<QString, QString> last;
    list.beginArray();
    while (!list.atEnd()) {
      QVariantMap properties;
      list.beginStructure();
      list >> last.first >> properties;
      list.endStructure();
      last.second = properties.value(QStringLiteral("preferred_trigger")).toString();
    }
    list.endArray();
    return last;
  }

  std::uint32_t version = 2;
  std::uint32_t bindResponse = 0;
  int bindDelayMs = 0;
  QString bindTrigger;
  QString registerError;  // what Register answers, when it fails
  QString configuredSession;
  bool bindAtCreate = false;
  bool knowsRegistry = false;  // xdg-desktop-portal 1.22 and later
  QString registeredAppId;
  bool registeredBeforeSession = false;
  QString session, sessionToken, createdId, boundSession, boundId, preferredTrigger;
  std::vector<QString> closed;
  std::mutex mutex;

 private:
  QDBusConnection bus_;
};

class PortalHotkeyServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qDBusRegisterMetaType<BoundShortcut>();
    qDBusRegisterMetaType<QList<BoundShortcut>>();
    // Its own configuration: a session bus would start the machine's real portal on demand.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=" RS_PRIVATE_BUS_CONFIG),
                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon_.waitForReadyRead(10'000)) << "dbus-daemon did not start";
    const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
    portalBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("portal")));
    clientBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("client")));
    ASSERT_TRUE(portalBus_->isConnected() && clientBus_->isConnected());
    portal_ = std::make_unique<FakePortal>(*portalBus_);
    portalThread_.start();
    portal_->moveToThread(&portalThread_);
  }

  void TearDown() override {
    portalThread_.quit();
    portalThread_.wait();
    portal_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    daemon_.terminate();
    daemon_.waitForFinished(5'000);
  }

  void offerPortal() {
    ASSERT_TRUE(portalBus_->registerVirtualObject(kPath, portal_.get(), QDBusConnection::SubPath));
    ASSERT_TRUE(portalBus_->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
  }

  QProcess daemon_;
  QThread portalThread_;
  std::unique_ptr<QDBusConnection> portalBus_, clientBus_;
  std::unique_ptr<FakePortal> portal_;
  FakeKeyboardLayout layout_;
};

TEST_F(PortalHotkeyServiceTest, NoPortalOnTheBusGivesNoService) {
  EXPECT_EQ(PortalHotkeyService::connect(*clientBus_, layout_, kAppId), nullptr);
}

// Whether a line holding `part` was logged.
bool logged(const FakeLog& log, const std::string& part) {
  return std::any_of(log.lines().begin(), log.lines().end(), [&](const auto& line) {
    return line.message.find(part) != std::string::npos;
  });
}

TEST_F(PortalHotkeyServiceTest, BindsTheStoredShortcutAndTakesItsActivations) {
  FakeLog log;
  offerPortal();
  auto service = PortalHotkeyService::connect(*clientBus_, layout_, kAppId);
  ASSERT_NE(service, nullptr);
  std::vector<std::uint32_t> presses;
  const auto handler = service->installHandler([&](std::optional<HotkeyId> id) {
    presses.push_back(id ? id->id : 0);
    return true;
  });
  auto registered = service->registerHotkey(
      9, carbon_modifiers::kCommand | carbon_modifiers::kControl, HotkeyId{1, 7});
  ASSERT_EQ(registered.index(), 0u);
  ASSERT_TRUE(
      spinUntil([&] { return portal_->read([&] { return !portal_->boundId.isEmpty(); }); }));
  const QString session = portal_->read([&] { return portal_->session; });
  portal_->read([&] {
    EXPECT_EQ(portal_->boundSession, session);
    EXPECT_EQ(portal_->boundId, QStringLiteral("toggle-history"));
    // A token fixed for the shortcut, under which the desktop keeps the user's choice; the
    // shortcut named at once too, for the portals that bind only what CreateSession names.
    EXPECT_EQ(portal_->sessionToken, QStringLiteral("ravelstash_CTRL_LOGO_v"));
    EXPECT_EQ(portal_->createdId, QStringLiteral("toggle-history"));
    EXPECT_EQ(portal_->preferredTrigger, QStringLiteral("CTRL+LOGO+v"));
    return 0;
  });

  ASSERT_TRUE(spinUntil([&] { return logged(log, "The desktop bound the shortcut"); }));

  // Another session's or another shortcut's activations are not ours.
  portal_->activate(session + QStringLiteral("x"), QStringLiteral("toggle-history"));
  portal_->activate(session, QStringLiteral("other"));
  portal_->activate(session, QStringLiteral("toggle-history"));
  ASSERT_TRUE(spinUntil([&] { return !presses.empty(); }));
  spinUntil([] { return false; }, 300);  // stray deliveries get their chance: none may come
  EXPECT_EQ(presses, std::vector<std::uint32_t>{7});

  // Dropping the registration closes its session; its activations do nothing.
  registered = std::int32_t{0};
  ASSERT_TRUE(spinUntil([&] { return portal_->read([&] { return !portal_->closed.empty(); }); }));
  EXPECT_EQ(portal_->read([&] { return portal_->closed.front(); }), session);
  portal_->activate(session, QStringLiteral("toggle-history"));
  spinUntil([] { return false; }, 300);
  EXPECT_EQ(presses.size(), 1u);
}

// xdg-desktop-portal 1.22 makes no session for a program it cannot name; older portals know no
// registry, and the other tests run against one of those.
TEST_F(PortalHotkeyServiceTest, RegistersTheProgramBeforeItAsksForASession) {
  portal_->knowsRegistry = true;
  offerPortal();
  auto service = PortalHotkeyService::connect(*clientBus_, layout_, kAppId);
  ASSERT_NE(service, nullptr);
  auto registered = service->registerHotkey(9, carbon_modifiers::kCommand, HotkeyId{1, 7});
  ASSERT_TRUE(
      spinUntil([&] { return portal_->read([&] { return !portal_->boundId.isEmpty(); }); }));
  portal_->read([&] {
    EXPECT_EQ(portal_->registeredAppId, QString::fromStdString(kAppId));
    EXPECT_TRUE(portal_->registeredBeforeSession);
    return 0;
  });
}

TEST_F(PortalHotkeyServiceTest, TriggersNameLettersAndDigitsAndLeaveOtherKeysToTheUser) {
  struct Case {
    std::uint32_t keyCode, modifiers;
    const char* trigger;
  };
  const Case cases[] = {
      {9, carbon_modifiers::kCommand | carbon_modifiers::kShift, "CTRL+SHIFT+v"},
      {18, carbon_modifiers::kOption, "ALT+1"},
      {49, carbon_modifiers::kCommand, ""},   // space: no name of its own here
      {122, carbon_modifiers::kCommand, ""},  // a key the layout does not know
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PortalHotkeyService::triggerText(c.keyCode, c.modifiers, layout_),
              QString::fromLatin1(c.trigger))
        << c.keyCode;
  }
}

TEST_F(PortalHotkeyServiceTest, ARefusedBindingIsLoggedAndNeverActivates) {
  FakeLog log;
  offerPortal();
  portal_->bindResponse = 2;
  auto service = PortalHotkeyService::connect(*clientBus_, layout_, kAppId);
  ASSERT_NE(service, nullptr);
  int presses = 0;
  const auto handler = service->installHandler([&](std::optional<HotkeyId>) {
    ++presses;
    return true;
  });
  auto registered = service->registerHotkey(9, carbon_modifiers::kCommand, HotkeyId{1, 1});
  ASSERT_TRUE(
      spinUntil([&] { return portal_->read([&] { return !portal_->boundId.isEmpty(); }); }));
  portal_->activate(portal_->read([&] { return portal_->session; }),
                    QStringLiteral("toggle-history"));
  spinUntil([] { return false; }, 300);
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(logged(log, "did not bind the shortcut"));
}

// xdg-desktop-portal 1.16.0 with Plasma 5.27: CreateSession binds; BindShortcuts would open the
// desktop's shortcut settings and bind nothing, so it is not asked.
TEST_F(PortalHotkeyServiceTest, AShortcutBoundWhenTheSessionIsMadeActivates) {
  FakeLog log;
  offerPortal();
  portal_->bindAtCreate = true;
  auto service = PortalHotkeyService::connect(*clientBus_, layout_, kAppId);
  ASSERT_NE(service, nullptr);
  int presses = 0;
  const auto handler = service->installHandler([&](std::optional<HotkeyId>) {
    ++presses;
    return true;
  });
  auto registered = service->registerHotkey(9, carbon_modifiers::kCommand, HotkeyId{1, 1});
  ASSERT_TRUE(spinUntil([&] { return logged(log, "The desktop bound the shortcut"); }));
  portal_->activate(portal_->read([&] { return portal_->session; }),
                    QStringLiteral("toggle-history"));
  ASSERT_TRUE(spinUntil([&] { return presses == 1; }));
  EXPECT_EQ(portal_->read([&] { return portal_->boundId; }), QString()) << "no BindShortcuts";
}

// What the desktop answers, and when it waits for the user first, reaches the program.
TEST_F(PortalHotkeyServiceTest, ReportsHowTheDesktopAnswered) {
  using Standing = HotkeyService::Standing;
  struct Case {
    std::uint32_t response;
    int delayMs;
    std::vector<Standing> reports;
    std::string trigger;
  };
  const Case cases[] = {
      {0, 0, {Standing::bound}, "Meta+Ctrl+V"},
      // A dialog the user answers a while later.
      {0, 1500, {Standing::asking, Standing::bound}, "Meta+Ctrl+V"},
      {1, 1500, {Standing::asking, Standing::refused}, ""},
      {2, 0, {Standing::failed}, ""},
  };
  offerPortal();
  auto service = PortalHotkeyService::connect(*clientBus_, layout_, kAppId);
  ASSERT_NE(service, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.response << " after " << c.delayMs << " ms");
    portal_->read([&] {
      portal_->bindResponse = c.response;
      portal_->bindDelayMs = c.delayMs;
      portal_->bindTrigger = QString::fromStdString(c.trigger);
      return 0;
    });
    std::vector<HotkeyService::Report> reports;
    service->onReport([&](const HotkeyService::Report& report) { reports.push_back(report); });
    auto registered = service->registerHotkey(9, carbon_modifiers::kCommand, HotkeyId{1, 1});
    ASSERT_TRUE(spinUntil([&] { return reports.size() == c.reports.size(); }));
    spinUntil([] { return false; }, 200);  // nothing more comes
    ASSERT_EQ(reports.size(), c.reports.size());
    for (std::size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i].standing, c.reports[i]);
    EXPECT_EQ(reports.back().trigger, c.trigger);
  }
}

// Portals that know the program by its desktop entry keep the trigger under it: the desktop's
// own settings change it, and the program follows.
TEST_F(PortalHotkeyServiceTest, ADesktopThatNamesTheProgramKeepsItsTriggerAndOpensItsSettings) {
  struct Case {
    bool knowsRegistry;
    const char* registerError;
    std::uint32_t version;
    bool keeps, configures;
  };
  const Case cases[] = {
      {true, "", 2, true, true},
      // Qt registered the program first.
      {true, "Could not register app ID: Connection already associated with an application ID", 2,
       true, true},
      // No entry of that name: the portal serves the program unnamed.
      {true, "Could not register app ID: App info not found", 2, false, true},
      {false, "", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.knowsRegistry << " " << c.registerError);
    portal_->read([&] {
      portal_->knowsRegistry = c.knowsRegistry;
      portal_->registerError = QString::fromLatin1(c.registerError);
      portal_->version = c.version;
      portal_->bindTrigger = QStringLiteral("Meta+Ctrl+V");
      portal_->configuredSession.clear();
      return 0;
    });
    if (&c == &cases[0]) offerPortal();
    auto service = PortalHotkeyService::connect(*clientBus_, layout_, kAppId);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->desktopKeepsTrigger(), c.keeps);
    std::vector<std::string> triggers;
    service->onReport([&](const HotkeyService::Report& report) {
      if (report.standing == HotkeyService::Standing::bound) triggers.push_back(report.trigger);
    });
    auto registered = service->registerHotkey(9, carbon_modifiers::kCommand, HotkeyId{1, 1});
    ASSERT_TRUE(spinUntil([&] { return !triggers.empty(); }));
    const QString session = portal_->read([&] { return portal_->session; });
    EXPECT_EQ(service->configure(), c.configures);
    EXPECT_EQ(portal_->read([&] { return portal_->configuredSession; }),
              c.configures ? session : QString());
    // Another session's change is not ours.
    portal_->changeTrigger(session + QStringLiteral("x"), QStringLiteral("Alt+J"));
    portal_->changeTrigger(session, QStringLiteral("Alt+H"));
    ASSERT_TRUE(spinUntil([&] { return triggers.size() == 2; }));
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(triggers, (std::vector<std::string>{"Meta+Ctrl+V", "Alt+H"}));
  }
}

}  // namespace
}  // namespace ravelstash::testing
