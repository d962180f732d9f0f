// The Qt window of the game: one fixed-size QWidget built from the control
// table, and one small adapter per kind of control that gives the logic the
// toolkit interfaces.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "shell/control_table.h"
#include "shell/toolkit.h"

class QWidget;

namespace tivirim::qt {

// A picture as the Qt window shows it: the icon with every size the file
// holds, and its largest image.
class QtPicture : public Picture {
public:
    QtPicture(QIcon icon, QPixmap pixmap) : icon_(std::move(icon)), pixmap_(std::move(pixmap)) {}
    const QIcon& icon() const { return icon_; }
    const QPixmap& pixmap() const { return pixmap_; }

    // Every image of a picture file or resource; null when it holds none.
    static std::shared_ptr<const QtPicture> read(const QString& path);

private:
    QIcon icon_;
    QPixmap pixmap_;
};

// The gate every event passes on its way to the logic. After the program
// has ended nothing passes; while a dialog is open no timer tick passes.
class EventGate {
public:
    bool ended() const { return ended_; }
    bool dialogOpen() const { return dialogDepth_ > 0; }

    // Runs the handler unless the program has ended.
    void raise(const Handler& handler) const;
    // Runs a timer's handler unless the program has ended or a dialog is open.
    void raiseTick(const Handler& handler) const;

    // Held while a message box or an input box is open.
    class DialogScope {
    public:
        explicit DialogScope(EventGate& gate) : gate_(gate) { ++gate_.dialogDepth_; }
        ~DialogScope() { --gate_.dialogDepth_; }
        DialogScope(const DialogScope&) = delete;
        DialogScope& operator=(const DialogScope&) = delete;

    private:
        EventGate& gate_;
    };

private:
    friend class QtForm;
    bool ended_ = false;
    int dialogDepth_ = 0;
};

class QtWindow;
class QtCommandButton;
class QtLabel;
class QtTextBox;
class QtScrollBar;
class QtCheckBox;
class QtOptionButton;
class QtTimer;
class QtImage;

// The window and all its controls. Each widget and timer is named after
// its table entry (QObject::objectName).
class QtForm : public Controls {
public:
    QtForm();
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

    // The top-level widget.
    QWidget* widget() const;

    // Raises the window's Load handler; only the first call does.
    void raiseLoad();

    // Hides the window, stops its timers, lets no further event through and
    // ends the application's event loop.
    void end();
    bool ended() const { return gate_.ended(); }

    EventGate& gate() { return gate_; }

    Window& window() override;
    CommandButton& commandButton(std::string_view name) override;
    Label& label(std::string_view name) override;
    TextBox& textBox(std::string_view name) override;
    ScrollBar& scrollBar(std::string_view name) override;
    CheckBox& checkBox(std::string_view name) override;
    OptionButton& optionButton(std::string_view name) override;
    Timer& timer(std::string_view name) override;
    Image& image(std::string_view name) override;

private:
    template <class T>
    using ByName = std::map<std::string, std::unique_ptr<T>, std::less<>>;
    template <class T>
    static T& find(ByName<T>& controls, std::string_view name, const char* kind);

    void build();

    EventGate gate_;
    std::unique_ptr<QtWindow> window_;
    ByName<QtCommandButton> buttons_;
    ByName<QtLabel> labels_;
    ByName<QtTextBox> textBoxes_;
    ByName<QtScrollBar> scrollBars_;
    ByName<QtCheckBox> checkBoxes_;
    ByName<QtOptionButton> options_;
    ByName<QtTimer> timers_;
    ByName<QtImage> images_;
};

}  // namespace tivirim::qt
