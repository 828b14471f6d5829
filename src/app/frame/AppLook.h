#pragma once
// The nine looks of the main window. Each is a palette and a short style sheet of our own
// over the Fusion style, so a look renders the same on every desktop. Each look comes
// light or dark: the dark variant keeps the look's accent colour and turns every surface
// dark with light text, the outline pages and the input fields included (an outline's
// own text colour is shown lightened there when it would not read; the file keeps it).
//
// The look is application-wide: "ApplicationLook" in "Workspace"; light, dark or the
// desktop's choice is "ColorScheme" beside it.

#include <optional>
#include <vector>

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QString>

#include "platform/CommandIds.h"

class CAppSettings;
class QDBusVariant;

namespace looks {

struct LookInfo {
    platform::CommandId id;
    QString name;  // the menu text
};

// The nine looks in menu order (210 to 218).
const std::vector<LookInfo>& LookTable();
// A stored look as the program uses it: anything outside 210 to 218 is 215.
int NormalizedLook(int stored);
bool IsLookNumber(int id);

// The palette and the style sheet of a look (a valid id), light or dark.
QPalette LookPalette(int id, bool dark);
QString LookStyleSheet(int id, bool dark);

// What the style sheet of a look writes on what: the text colour and the background of
// each part (the middle of a gradient), so that each pair can be checked for contrast.
struct TextOnBackground {
    QString part;
    QColor text, background;
};
std::vector<TextOnBackground> LookTextPairs(int id, bool dark);

// The application palette as the desktop's platform theme gave it, taken the first time
// this is called; the look manager calls it before it applies any look.
const QPalette& DesktopPalette();

// The colour scheme the desktop asks for: ORVELLE_COLOR_SCHEME ("dark" or "light") first,
// then the desktop portal's "color-scheme" (1 dark, 2 light, 0 no preference), then the
// lightness of the desktop palette.
bool DecideDark(const QString& override, std::optional<uint> portalScheme, const QPalette& desktop);
// The portal's "color-scheme" on bus; nullopt when the bus, the portal or the setting is
// missing or does not answer within timeoutMs.
std::optional<uint> ReadPortalColorScheme(const QDBusConnection& bus, int timeoutMs);
// decideDark with what this session offers. Without a session bus it does not wait.
bool DesktopPrefersDark();
// Whether a colour scheme (config::ColorScheme) means dark: its own answer when it is
// light or dark, else the desktop's.
bool SchemeIsDark(int scheme);

// Applies looks to the application and keeps the chosen one in the settings. While the
// scheme follows the desktop, a change the portal announces is followed (unless the
// environment fixes it).
class LookManager : public QObject {
    Q_OBJECT
public:
    // settings must outlive the manager. Sets the Fusion style; applies nothing yet.
    explicit LookManager(CAppSettings& settings, QObject* parent = nullptr);
    ~LookManager() override;

    // The look in use (210 to 218); 0 before the first apply.
    int Current() const { return current_; }
    bool IsDark() const { return dark_; }

    // Applies the stored look; a value outside 210 to 218 applies 215 and writes nothing.
    void ApplyStored();
    // Applies look id (shows the wait cursor meanwhile), redraws every window and stores
    // the id. False, with nothing changed, for an id that is no look.
    bool SwitchTo(int id);
    // Uses the dark or light variant from now on, re-applying the current look; a
    // passing choice (the desktop's), stored nowhere.
    void SetDark(bool dark);
    // Light, dark or following the desktop (config::ColorScheme): applied at once and
    // stored. False, with nothing changed, for a value that is no scheme.
    bool SetScheme(int scheme);
    int Scheme() const { return scheme_; }
    // Listens on bus for the portal's SettingChanged (the constructor does so on the
    // session bus); false when bus is not connected or refuses.
    bool FollowPortal(const QDBusConnection& bus);

signals:
    void lookChanged(int id);

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void Apply(int id);

    CAppSettings& settings_;
    int current_ = 0;
    int scheme_ = 0;
    bool dark_ = false;
};

}  // namespace looks
