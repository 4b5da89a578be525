#pragma once
// The window model: exactly one window is visible at a time. A caller shows
// its target without waiting and then unloads itself; back buttons return
// to the main menu, which is built afresh on every return. Long-lived
// windows (graph window, transport, download window) are created on first
// reference and may stay hidden.
//
// Windows are made by factories registered by name, so a subsystem puts
// its real window in place of a placeholder by registering the same name.
//
// The program ends when a transition leaves no visible window, and when
// endProgram() is called (the menu's exit), also while hidden windows
// exist.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

namespace tarsel::ui {
class TarselWindow;
}

namespace tarsel {

// Names of the windows that meet in the window model.
namespace window {
inline const QString kSplash = QStringLiteral("frmSplash");
inline const QString kMainMenu = QStringLiteral("frmAcceso");
inline const QString kGraph = QStringLiteral("frmGrafico");
inline const QString kPlants = QStringLiteral("frmPlantas");
inline const QString kDownload = QStringLiteral("frmDescargas");
inline const QString kDownloadKrvt = QStringLiteral("frmDownloadKRVT");
inline const QString kAlarms = QStringLiteral("frmAlarmas");
inline const QString kControlPanel = QStringLiteral("frmControlPanel");
inline const QString kLegal = QStringLiteral("frmLegal");
inline const QString kTransport = QStringLiteral("frmModBus");
}  // namespace window

class WindowModel : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<ui::TarselWindow*()>;
    using EndHandler = std::function<void(const QString& reason, int exitCode)>;

    static WindowModel& instance();

    // Registers (or replaces) the factory of a window name.
    void registerWindow(const QString& name, Factory factory);
    // Registers only when the name has no factory yet (placeholders).
    void registerDefault(const QString& name, Factory factory);
    bool isRegistered(const QString& name) const;

    // The loaded window of that name, or nullptr.
    ui::TarselWindow* loaded(const QString& name) const;
    // The loaded window, created (not shown) when not loaded yet; nullptr
    // when no factory is registered under the name.
    ui::TarselWindow* load(const QString& name);
    // load() and show it (modeless), in front: in its normal state (a kept
    // window minimised before it was hidden too), raised and active.
    ui::TarselWindow* show(const QString& name);
    // Closes and deletes the window when loaded.
    void unload(const QString& name);
    // Takes a window made elsewhere (the start-up window) into the model.
    void adopt(ui::TarselWindow* window);

    // Back to the main menu: unloads a menu still loaded, builds it afresh
    // and shows it.
    ui::TarselWindow* showMainMenu();
    // A transition: show `target`, then unload `from` (which stays when
    // the target cannot be made).
    ui::TarselWindow* transfer(ui::TarselWindow* from, const QString& target);

    bool anyVisible() const;
    QStringList loadedNames() const;

    // Ends the program: unloads every loaded window, then calls the end
    // handler (by default: trace line and QCoreApplication::exit(code)).
    // Later calls are ignored.
    void endProgram(const QString& reason, int exitCode);
    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }
    void setEndHandler(EndHandler handler);

    // While a hold exists the "no visible window" rule is not applied (the
    // start-up sequence runs before its window is visible).
    class Hold {
    public:
        explicit Hold(WindowModel* m) : m_(m) { ++m_->holds_; }
        ~Hold() { m_->release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    private:
        WindowModel* m_;
    };

    // Tests: unloads everything, forgets the factories, clears the end
    // state and the handler.
    void reset();

private:
    WindowModel();
    void track(ui::TarselWindow* w);
    void release();
    void scheduleCheck();
    void checkVisible();

    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<ui::TarselWindow>> windows_;
    EndHandler endHandler_;
    int holds_ = 0;
    QTimer checkTimer_;
    bool ended_ = false;
    int exitCode_ = 0;
};

}  // namespace tarsel
