/*
 * Gives each test its own home. The temporary folder exists before the constructor body runs,
 * because dir_ is a member. The constructor records whether each of four variables was set, and
 * its value, before redirecting three of them and unsetting the fourth. The destructor puts each
 * one back as it was before the folder itself is removed.
 */
#pragma once
// Points HOME, XDG_CONFIG_HOME and XDG_STATE_HOME at a fresh temporary folder for the lifetime of the
// object, so a test sees a home of its own: documents folder, settings file and all.

#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempHome {
public:
    TempHome() {
        saveVar("HOME", oldHome_, hadHome_);
        saveVar("XDG_CONFIG_HOME", oldConfig_, hadConfig_);
        saveVar("XDG_DOCUMENTS_DIR", oldDocs_, hadDocs_);
        saveVar("XDG_STATE_HOME", oldState_, hadState_);
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/.config").toUtf8());
        // Unset rather than redirected, so a documents location from the caller's environment
        // cannot reach the test.
        qunsetenv("XDG_DOCUMENTS_DIR");
        qputenv("XDG_STATE_HOME", (dir_.path() + "/.local/state").toUtf8());
        QDir(dir_.path()).mkpath("Documents");
        QDir(dir_.path()).mkpath(".config");
    }
    ~TempHome() {
        restoreVar("HOME", oldHome_, hadHome_);
        restoreVar("XDG_CONFIG_HOME", oldConfig_, hadConfig_);
        restoreVar("XDG_DOCUMENTS_DIR", oldDocs_, hadDocs_);
        restoreVar("XDG_STATE_HOME", oldState_, hadState_);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    QString Documents() const { return dir_.path() + "/Documents"; }

private:
    static void saveVar(const char* name, QByteArray& value, bool& had) {
        // Whether the variable is set is kept apart from its value, because qgetenv gives an empty
        // array both for an unset variable and for one set to empty.
        had = qEnvironmentVariableIsSet(name);
        value = qgetenv(name);
    }
    static void restoreVar(const char* name, const QByteArray& value, bool had) {
        if (had) qputenv(name, value); else qunsetenv(name);
    }

    QTemporaryDir dir_;
    QByteArray oldHome_, oldConfig_, oldDocs_, oldState_;
    bool hadHome_ = false, hadConfig_ = false, hadDocs_ = false, hadState_ = false;
};

}  // namespace testsupport
