// PortalHotkeyService: the global shortcut through the desktop's GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), where Wayland desktops that have one (KDE Plasma,
// GNOME 48 and later, Hyprland) let programs register shortcuts.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/hotkey_handlers.h"
#include "platform/hotkey_service.h"
#include "platform/keyboard_layout.h"
#include "platform/translate.h"

class QDBusMessage;

namespace ravelstash {

class PortalHotkeyService : public QObject, public HotkeyService {
  Q_OBJECT

 public:
  // Null when `bus` has no GlobalShortcuts portal. Registers the program with the portal as
  // `appId`, its desktop entry's id, where the portal asks for that.
  static std::unique_ptr<PortalHotkeyService> connect(const QDBusConnection& bus,
                                                      KeyboardLayout& layout,
                                                      const std::string& appId);
  ~PortalHotkeyService() override;

  std::unique_ptr<HotkeyHandle> installHandler(Handler handler) override;
  // Asks the portal for a session with one shortcut, the stored combination as its preferred
  // trigger. The desktop may ask the user to confirm or choose another trigger, so the outcome
  // comes later and is logged; the handle ends the session.
  std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> registerHotkey(
      std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) override;

  // Portals that know the program by its desktop entry keep what the user chose under it.
  bool desktopKeepsTrigger() const override { return namedByEntry_; }
  // ConfigureShortcuts, from version 2 of the portal, for the bound session.
  bool configure() override;

  std::string note() const override {
    return translate("PortalHotkeyService",
                     "The desktop may ask you to confirm the shortcut; its own settings can "
                     "change it.");
  }

  // The trigger as the freedesktop shortcuts convention writes it ("CTRL+LOGO+v"); empty when
  // the key has no name there.
  static QString triggerText(std::uint32_t keyCode, std::uint32_t carbonModifiers,
                             KeyboardLayout& layout);
  // The shortcut's identifier within our session.
  static constexpr const char* kShortcutId = "toggle-history";
  // The session's token for a trigger: the same for the same shortcut, since the desktop keeps
  // what the user chose for it under the token (Plasma names its shortcut settings' group after
  // it), and another for another, since Plasma 5.27 keeps a token's first trigger whatever the
  // next session of that name prefers.
  static QString sessionToken(const QString& trigger);
  static constexpr const char* kSessionToken = "ravelstash";

 private slots:
  void onActivated(const QDBusMessage& message);
  void onShortcutsChanged(const QDBusMessage& message);

 private:
  struct Session;
  class Registration;

  PortalHotkeyService(const QDBusConnection& bus, KeyboardLayout& layout, std::uint32_t version,
                      bool namedByEntry);
  // Calls `method` with `arguments`, whose Response comes to `then`; the request's token is set.
  void request(const QString& method, QList<QVariant> arguments, QVariantMap options,
               std::function<void(std::uint32_t, const QVariantMap&)> then);
  QString requestPath(const QString& token) const;

  QDBusConnection bus_;
  KeyboardLayout& layout_;
  HotkeyHandlers handlers_;
  std::shared_ptr<Session> session_;  // the live registration's
  std::uint64_t nextToken_ = 1;
  std::uint32_t version_;
  bool namedByEntry_;
};

}  // namespace ravelstash
