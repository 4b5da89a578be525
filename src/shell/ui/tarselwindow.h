#pragma once
// Base of every top-level window of the program: borderless, named as the
// window model knows it ("frmAcceso", "frmSplash" ...), and reporting each
// show, hide and close to the trace hook.
//
// "Unload" is close-and-delete: the window is gone afterwards and its next
// use builds it afresh (the main menu relies on that to refresh itself).
#include <QWidget>

namespace tarsel::ui {

// Positions and sizes of the windows are given in twips: 15 per pixel at
// 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return twips / kTwipsPerPixel; }
constexpr int twips(int pixels) { return pixels * kTwipsPerPixel; }

class TarselWindow : public QWidget {
    Q_OBJECT
public:
    explicit TarselWindow(const QString& name, QWidget* parent = nullptr);
    ~TarselWindow() override;

    const QString& windowName() const { return name_; }
    // Closes and deletes the window (later, from the event loop).
    void unload();
    bool unloading() const { return unloading_; }

signals:
    // Shown, hidden or closed; the window model checks then whether any
    // window is still visible.
    void visibilityChanged();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString name_;
    bool unloading_ = false;
    bool closed_ = false;
};

}  // namespace tarsel::ui
