#include "shell/qt/qt_toolkit.h"

#include <algorithm>
#include <future>
#include <cmath>
#include <stdexcept>

#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>

// The pictures are compiled into a static library; their resource must be
// registered by hand so that the linker keeps it.
static void registerPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace tivirim::qt {

namespace {

// Twips to pixels, to the nearest pixel.
int toPixels(double twips)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

// The face by name, bold, with a sans-serif fallback that has Cyrillic
// letters when the face is missing.
QFont fontOf(const FontSpec& entry)
{
    // "MS Sans Serif" is a Windows face; its nearest bold sans-serif with
    // Cyrillic letters here is the one that also stands in for "Arial", so
    // the window needs one font file, not two.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    QFont font(QString::fromStdString(entry.face));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(entry.bold);
    // Points are 20 twips, pixels 15: the size in pixels keeps the layout
    // whatever the screen's resolution.
    font.setPixelSize(static_cast<int>(std::lround(entry.points * twipsPerPoint / twipsPerPixel)));
    return font;
}

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QRect placeOf(const ControlSpec& entry)
{
    return {toPixels(entry.left), toPixels(entry.top), toPixels(entry.width), toPixels(entry.height)};
}

QColor colourOf(Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

// A flat back colour: the widget fills its background with exactly this
// colour, with no gradient or tint of a style.
void paintFlat(QWidget* widget, Rgb colour)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), colourOf(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A graphical command button: its back colour drawn flat, a thin frame,
// the picture in the middle and the caption over it.
class FlatButton : public QPushButton {
public:
    FlatButton(const QString& caption, Rgb colour, QWidget* parent)
        : QPushButton(caption, parent), colour_(colourOf(colour))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colour_);
        const bool down = isDown();
        painter.setPen(down ? QColor(0, 0, 0) : QColor(96, 96, 96));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (down)
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
        if (!icon().isNull())
            icon().paint(&painter, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, iconSize(), rect()));
        if (!text().isEmpty()) {
            painter.setPen(Qt::black);
            painter.setFont(font());
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
        }
    }

private:
    QColor colour_;
};

void placeAndFont(QWidget* widget, const ControlSpec& entry)
{
    widget->setObjectName(QString::fromStdString(entry.name));
    widget->setGeometry(placeOf(entry));
    if (!entry.font.face.empty())
        widget->setFont(fontOf(entry.font));
    if (!entry.visible)
        widget->setVisible(false);
}

}  // namespace

std::shared_ptr<const QtPicture> QtPicture::read(const QString& path)
{
    QImageReader reader(path);
    QIcon icon;
    QImage largest;
    // An icon file holds several sizes; a plain picture holds one.
    const int count = std::clamp(reader.imageCount(), 1, 16);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
        if (largest.isNull() || image.width() * image.height() > largest.width() * largest.height())
            largest = image;
    }
    if (largest.isNull())
        return nullptr;
    return std::make_shared<QtPicture>(icon, QPixmap::fromImage(largest));
}

void EventGate::raise(const Handler& handler) const
{
    if (ended_ || !handler)
        return;
    Handler run = handler;  // the handler may replace itself while it runs
    run();
}

void EventGate::raiseTick(const Handler& handler) const
{
    if (dialogOpen())
        return;
    raise(handler);
}

// ---------------------------------------------------------------------------
// The window

namespace {

class FormWidget : public QWidget {
public:
    // The background picture is read on a thread of its own while the
    // controls are built, and is waited for at the first paint.
    FormWidget(Rgb back, const QString& background, std::function<void()> closed)
        : back_(back),
          reading_(std::async(std::launch::async, [background] { return QImage(background); })),
          closed_(std::move(closed))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (reading_.valid())
            background_ = reading_.get();
        QPainter painter(this);
        painter.fillRect(rect(), QColor(back_.red, back_.green, back_.blue));
        painter.drawImage(0, 0, background_);
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        closed_();
    }

private:
    Rgb back_;
    std::future<QImage> reading_;
    QImage background_;
    std::function<void()> closed_;
};

// A horizontal scroll bar whose keys move it the way the player expects:
// left, up and page up towards Min, right, down and page down towards Max.
class ScrollBarWidget : public QScrollBar {
public:
    explicit ScrollBarWidget(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            break;
        case Qt::Key_Home:
            triggerAction(SliderToMinimum);
            break;
        case Qt::Key_End:
            triggerAction(SliderToMaximum);
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
        }
        event->accept();
    }
};

}  // namespace

class QtWindow : public Window {
public:
    QtWindow(const EventGate& gate, std::function<void()> closed) : gate_(gate)
    {
        const FormSpec& entry = formSpec();
        widget_ = std::make_unique<FormWidget>(
            entry.backColour, QStringLiteral(":/pictures/") + fromUtf8(entry.background), std::move(closed));
        widget_->setObjectName(fromUtf8(entry.name));
        widget_->setWindowTitle(fromUtf8(entry.caption));
        widget_->setFixedSize(toPixels(entry.clientWidth), toPixels(entry.clientHeight));
    }

    QWidget* widget() const { return widget_.get(); }
    void destroyWidget() { widget_.reset(); }

    void setCaption(const std::string& caption) override { widget_->setWindowTitle(fromUtf8(caption)); }
    std::string caption() const override { return widget_->windowTitle().toStdString(); }
    void setLoadHandler(Handler handler) override { load_ = std::move(handler); }

    void raiseLoad()
    {
        if (loaded_)
            return;
        loaded_ = true;
        gate_.raise(load_);
    }

private:
    const EventGate& gate_;
    std::unique_ptr<FormWidget> widget_;
    Handler load_;
    bool loaded_ = false;
};

// ---------------------------------------------------------------------------
// Controls

class QtCommandButton : public CommandButton {
public:
    QtCommandButton(const EventGate& gate, QWidget* parent, const ControlSpec& entry)
        : gate_(gate),
          button_(entry.back == BackKind::Colour
                      ? new FlatButton(fromUtf8(entry.caption), entry.backColour, parent)
                      : new QPushButton(fromUtf8(entry.caption), parent)),
          graphical_(entry.graphical)
    {
        placeAndFont(button_, entry);
        button_->setFocusPolicy(Qt::StrongFocus);
        button_->setIconSize(QSize(32, 32));
        QObject::connect(button_, &QPushButton::clicked, button_, [this] { gate_.raise(click_); });
    }

    void setVisible(bool visible) override { button_->setVisible(visible); }
    bool visible() const override { return button_->isVisibleTo(button_->parentWidget()); }
    void setCaption(const std::string& caption) override { button_->setText(fromUtf8(caption)); }
    std::string caption() const override { return button_->text().toStdString(); }

    void setPicture(PicturePtr picture) override
    {
        picture_ = std::move(picture);
        const auto* shown = dynamic_cast<const QtPicture*>(picture_.get());
        // Only a graphical button shows a picture.
        button_->setIcon(shown != nullptr && graphical_ ? shown->icon() : QIcon());
    }
    bool hasPicture() const override { return picture_ != nullptr; }
    void setClickHandler(Handler handler) override { click_ = std::move(handler); }

private:
    const EventGate& gate_;
    QPushButton* button_;
    bool graphical_;
    PicturePtr picture_;
    Handler click_;
};

class QtLabel : public Label {
public:
    QtLabel(QWidget* parent, const ControlSpec& entry) : label_(new QLabel(parent))
    {
        label_->setTextFormat(Qt::PlainText);
        label_->setText(fromUtf8(entry.caption));
        placeAndFont(label_, entry);
        // A label taller than wide wraps its caption at the blanks, so the
        // column of row numbers shows one number a line; the others keep
        // their caption on one line, blanks and all.
        const bool narrow = entry.width < entry.height && entry.caption.find(' ') != std::string::npos;
        label_->setWordWrap(narrow);
        const Qt::Alignment across = entry.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
        label_->setAlignment(across | Qt::AlignTop);
        if (entry.back == BackKind::ButtonFace) {
            QPalette palette = label_->palette();
            palette.setColor(QPalette::Window, palette.color(QPalette::Button));
            label_->setPalette(palette);
            label_->setAutoFillBackground(true);
        } else if (entry.back == BackKind::Colour) {
            paintFlat(label_, entry.backColour);
        }
    }

    void setCaption(const std::string& caption) override { label_->setText(fromUtf8(caption)); }
    std::string caption() const override { return label_->text().toStdString(); }
    void setVisible(bool visible) override { label_->setVisible(visible); }
    bool visible() const override { return label_->isVisibleTo(label_->parentWidget()); }

private:
    QLabel* label_;
};

class QtTextBox : public TextBox {
public:
    QtTextBox(const EventGate& gate, QWidget* parent, const ControlSpec& entry)
        : gate_(gate), edit_(new QLineEdit(fromUtf8(entry.caption), parent))
    {
        placeAndFont(edit_, entry);
        edit_->setAlignment((entry.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft) |
                            Qt::AlignVCenter);
        // Only the player's edits come from the widget; a text set from the
        // logic raises Change in setText.
        QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this] { gate_.raise(change_); });
    }

    std::string text() const override { return edit_->text().toStdString(); }

    void setText(const std::string& text) override
    {
        const QString next = fromUtf8(text);
        if (next == edit_->text())
            return;
        edit_->setText(next);
        gate_.raise(change_);
    }

    void setChangeHandler(Handler handler) override { change_ = std::move(handler); }

private:
    const EventGate& gate_;
    QLineEdit* edit_;
    Handler change_;
};

class QtScrollBar : public ScrollBar {
public:
    QtScrollBar(const EventGate& gate, QWidget* parent, const ControlSpec& entry)
        : gate_(gate), bar_(new ScrollBarWidget(parent))
    {
        placeAndFont(bar_, entry);
        bar_->setRange(entry.min, entry.max);
        bar_->setSingleStep(entry.smallChange);
        bar_->setPageStep(entry.largeChange);
        bar_->setValue(entry.value);
        bar_->setFocusPolicy(Qt::StrongFocus);
        reported_ = bar_->value();
        // While the thumb is dragged the value follows it; Change waits for
        // the release.
        QObject::connect(bar_, &QAbstractSlider::valueChanged, bar_, [this] {
            if (!bar_->isSliderDown())
                settle();
        });
        QObject::connect(bar_, &QAbstractSlider::sliderReleased, bar_, [this] { settle(); });
    }

    std::int16_t value() const override { return static_cast<std::int16_t>(bar_->value()); }
    void setChangeHandler(Handler handler) override { change_ = std::move(handler); }

private:
    void settle()
    {
        if (bar_->value() == reported_)
            return;
        reported_ = bar_->value();
        gate_.raise(change_);
    }

    const EventGate& gate_;
    QScrollBar* bar_;
    int reported_ = 0;
    Handler change_;
};

class QtCheckBox : public CheckBox {
public:
    QtCheckBox(const EventGate& gate, QWidget* parent, const ControlSpec& entry)
        : gate_(gate), box_(new QCheckBox(fromUtf8(entry.caption), parent))
    {
        placeAndFont(box_, entry);
        box_->setChecked(entry.value != 0);
        if (entry.back == BackKind::Colour)
            paintFlat(box_, entry.backColour);
        // clicked comes after the box has changed, and only from the player.
        QObject::connect(box_, &QCheckBox::clicked, box_, [this] { gate_.raise(click_); });
    }

    std::int16_t value() const override { return box_->isChecked() ? 1 : 0; }
    void setClickHandler(Handler handler) override { click_ = std::move(handler); }

private:
    const EventGate& gate_;
    QCheckBox* box_;
    Handler click_;
};

class QtOptionButton : public OptionButton {
public:
    QtOptionButton(const EventGate& gate, QWidget* parent, QButtonGroup* group,
                   const ControlSpec& entry)
        : gate_(gate), button_(new QRadioButton(fromUtf8(entry.caption), parent)), group_(group)
    {
        placeAndFont(button_, entry);
        group_->addButton(button_);
        button_->setChecked(entry.value != 0);
        if (entry.back == BackKind::Colour)
            paintFlat(button_, entry.backColour);
        // clicked comes from the player only, not from setChecked.
        QObject::connect(button_, &QRadioButton::clicked, button_, [this] { gate_.raise(click_); });
    }

    bool value() const override { return button_->isChecked(); }

    void setValue(bool selected) override
    {
        if (selected) {
            button_->setChecked(true);  // the group clears the others
            return;
        }
        // An exclusive group keeps its selected button; let go of it for a
        // moment.
        group_->setExclusive(false);
        button_->setChecked(false);
        group_->setExclusive(true);
    }

    void setClickHandler(Handler handler) override { click_ = std::move(handler); }

private:
    const EventGate& gate_;
    QRadioButton* button_;
    QButtonGroup* group_;
    Handler click_;
};

class QtTimer : public Timer {
public:
    QtTimer(const EventGate& gate, QWidget* parent, const ControlSpec& entry)
        : gate_(gate), timer_(new QTimer(parent))
    {
        timer_->setObjectName(fromUtf8(entry.name));
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(entry.interval);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { gate_.raiseTick(tick_); });
        setEnabled(entry.enabled);
    }

    void setEnabled(bool enabled) override
    {
        if (!enabled)
            timer_->stop();
        else if (!timer_->isActive() && !gate_.ended() && timer_->interval() > 0)
            timer_->start();
    }
    bool enabled() const override { return timer_->isActive(); }
    void setTimerHandler(Handler handler) override { tick_ = std::move(handler); }

    void stop() { timer_->stop(); }

private:
    const EventGate& gate_;
    QTimer* timer_;
    Handler tick_;
};

class QtImage : public Image {
public:
    QtImage(QWidget* parent, const ControlSpec& entry)
        : label_(new QLabel(parent)), left_(static_cast<float>(entry.left)), top_(toPixels(entry.top))
    {
        placeAndFont(label_, entry);
        label_->setScaledContents(true);
        if (auto picture = QtPicture::read(QStringLiteral(":/pictures/") + fromUtf8(entry.picture)))
            label_->setPixmap(picture->pixmap());
    }

    float left() const override { return left_; }
    void setLeft(float left) override
    {
        left_ = left;
        label_->move(toPixels(left), top_);
    }

private:
    QLabel* label_;
    float left_;
    int top_;
};

// ---------------------------------------------------------------------------
// The form

QtForm::QtForm()
{
    registerPictures();
    window_ = std::make_unique<QtWindow>(gate_, [this] { end(); });
    build();
}

QtForm::~QtForm()
{
    // The widgets go first, with their connections to the adapters.
    window_->destroyWidget();
}

QWidget* QtForm::widget() const
{
    return window_->widget();
}

void QtForm::build()
{
    QWidget* parent = window_->widget();
    auto* options = new QButtonGroup(parent);
    options->setExclusive(true);
    // In table order: later controls stack above earlier ones.
    for (const ControlSpec& entry : controlTable()) {
        switch (entry.kind) {
        case ControlKind::CommandButton:
            buttons_.emplace(entry.name, std::make_unique<QtCommandButton>(gate_, parent, entry));
            break;
        case ControlKind::Label:
            labels_.emplace(entry.name, std::make_unique<QtLabel>(parent, entry));
            break;
        case ControlKind::TextBox:
            textBoxes_.emplace(entry.name, std::make_unique<QtTextBox>(gate_, parent, entry));
            break;
        case ControlKind::ScrollBar:
            scrollBars_.emplace(entry.name, std::make_unique<QtScrollBar>(gate_, parent, entry));
            break;
        case ControlKind::CheckBox:
            checkBoxes_.emplace(entry.name, std::make_unique<QtCheckBox>(gate_, parent, entry));
            break;
        case ControlKind::OptionButton:
            options_.emplace(entry.name, std::make_unique<QtOptionButton>(gate_, parent, options, entry));
            break;
        case ControlKind::Timer:
            timers_.emplace(entry.name, std::make_unique<QtTimer>(gate_, parent, entry));
            break;
        case ControlKind::Image:
            images_.emplace(entry.name, std::make_unique<QtImage>(parent, entry));
            break;
        }
    }
}

void QtForm::raiseLoad()
{
    window_->raiseLoad();
}

void QtForm::end()
{
    if (gate_.ended_)
        return;
    gate_.ended_ = true;
    for (auto& entry : timers_)
        entry.second->stop();
    window_->widget()->close();
    QCoreApplication::exit(0);
}

template <class T>
T& QtForm::find(ByName<T>& controls, std::string_view name, const char* kind)
{
    auto it = controls.find(name);
    if (it == controls.end())
        throw std::out_of_range("no " + std::string(kind) + " named " + std::string(name));
    return *it->second;
}

Window& QtForm::window()
{
    return *window_;
}

CommandButton& QtForm::commandButton(std::string_view name)
{
    return find(buttons_, name, "command button");
}

Label& QtForm::label(std::string_view name)
{
    return find(labels_, name, "label");
}

TextBox& QtForm::textBox(std::string_view name)
{
    return find(textBoxes_, name, "text box");
}

ScrollBar& QtForm::scrollBar(std::string_view name)
{
    return find(scrollBars_, name, "scroll bar");
}

CheckBox& QtForm::checkBox(std::string_view name)
{
    return find(checkBoxes_, name, "check box");
}

OptionButton& QtForm::optionButton(std::string_view name)
{
    return find(options_, name, "option button");
}

Timer& QtForm::timer(std::string_view name)
{
    return find(timers_, name, "timer");
}

Image& QtForm::image(std::string_view name)
{
    return find(images_, name, "image");
}

}  // namespace tivirim::qt
