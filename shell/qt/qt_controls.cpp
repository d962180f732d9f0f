/*
 * Builds Qt widgets from control-table entries and turns their signals into calls of the logic's
 * handlers. A signal reaches a lambda, which passes the stored handler to the event gate; it is
 * looked up when the signal comes, so it can be set after construction. The lambdas hold this, so
 * an adapter must stay at its address while its widget can send signals. Child widgets belong to
 * their Qt parent, and the adapters' plain pointers are good only while it lives.
 */
#include "shell/qt/qt_controls.h"

#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "shell/qt/look.h"
#include "shell/qt/qt_picture.h"
#include "shell/qt/widgets.h"

namespace tivirim::qt {

// ---------------------------------------------------------------------------
// The window

QtWindow::QtWindow(EventGate& gate, std::function<void()> closed) : gate_(gate)
{
    const FormSpec& entry = formSpec();
    widget_ = std::make_unique<FormWidget>(entry.backColour,
                                           QSize(toPixels(entry.clientWidth), toPixels(entry.clientHeight)),
                                           QStringLiteral(":/pictures/") + fromUtf8(entry.background),
                                           std::move(closed));
    widget_->setObjectName(fromUtf8(entry.name));
    widget_->setWindowTitle(fromUtf8(entry.caption));
}

// Defined here, where FormWidget is a complete type, as the unique_ptr needs that to delete it.
QtWindow::~QtWindow() = default;

QWidget* QtWindow::widget() const
{
    return widget_.get();
}

// Takes the child widgets along, so adapters built on them must not use their pointers afterwards.
// widget() then gives null, and the caption methods, which use the window unchecked, must not be
// called.
void QtWindow::destroyWidget()
{
    widget_.reset();
}

void QtWindow::setCaption(const std::string& caption)
{
    widget_->setWindowTitle(fromUtf8(caption));
}

std::string QtWindow::caption() const
{
    return widget_->windowTitle().toStdString();
}

void QtWindow::raiseLoad()
{
    if (loaded_)
        return;
    // Set before the handler runs, so a raiseLoad() from within Load returns at once.
    loaded_ = true;
    gate_.raise(load_);
}

void QtWindow::raiseKeyDown(int keyCode)
{
    // The lambda around the handler is never empty, so a missing handler has to be caught here;
    // calling an empty std::function throws.
    if (keyDown_)
        gate_.raise([this, keyCode] { keyDown_(keyCode); });
}

void QtWindow::raiseUnload()
{
    if (unload_)
        gate_.raise(unload_);
}

// ---------------------------------------------------------------------------
// Command buttons

QtCommandButton::QtCommandButton(EventGate& gate, QWidget* parent, const ControlSpec& entry)
    : gate_(gate),
      button_(entry.back == BackKind::Colour ? new FlatButton(fromUtf8(entry.caption), entry.backColour, parent)
                                             : new QPushButton(fromUtf8(entry.caption), parent)),
      graphical_(entry.graphical)
{
    placeAndFont(button_, entry);
    setVisible(entry.visible);
    button_->setIconSize(QSize(32, 32));
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { gate_.raise(click_); });
}

// A hidden button takes no focus, and a screen reader does not offer it as
// one that could.
void QtCommandButton::setVisible(bool visible)
{
    button_->setVisible(visible);
    button_->setFocusPolicy(visible ? Qt::StrongFocus : Qt::NoFocus);
}

bool QtCommandButton::visible() const
{
    // Asks for the button's own state: isVisible() would be false while the window is not yet
    // shown, as during Load.
    return button_->isVisibleTo(button_->parentWidget());
}

void QtCommandButton::setCaption(const std::string& caption)
{
    button_->setText(fromUtf8(caption));
}

std::string QtCommandButton::caption() const
{
    return button_->text().toStdString();
}

void QtCommandButton::setSpokenName(const std::string& name)
{
    button_->setAccessibleName(fromUtf8(name));
}

void QtCommandButton::setPicture(PicturePtr picture)
{
    // Kept even when it is not shown, so hasPicture() answers for any button. A null picture
    // passes the cast as null and clears the icon.
    picture_ = std::move(picture);
    const auto* shown = dynamic_cast<const QtPicture*>(picture_.get());
    // Only a graphical button shows a picture.
    button_->setIcon(shown != nullptr && graphical_ ? shown->icon() : QIcon());
}

// ---------------------------------------------------------------------------
// Labels

QtLabel::QtLabel(QWidget* parent, const ControlSpec& entry) : label_(new QLabel(parent))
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

void QtLabel::setCaption(const std::string& caption)
{
    label_->setText(fromUtf8(caption));
    // The control it names is called by its words.
    if (QWidget* named = label_->buddy())
        named->setAccessibleName(label_->text());
}

std::string QtLabel::caption() const
{
    return label_->text().toStdString();
}

void QtLabel::setVisible(bool visible)
{
    label_->setVisible(visible);
}

bool QtLabel::visible() const
{
    return label_->isVisibleTo(label_->parentWidget());
}

// ---------------------------------------------------------------------------
// Text boxes

QtTextBox::QtTextBox(EventGate& gate, QWidget* parent, const ControlSpec& entry)
    : gate_(gate), edit_(new QLineEdit(fromUtf8(entry.caption), parent))
{
    placeAndFont(edit_, entry);
    edit_->setAlignment((entry.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    // textEdited leaves out changes made by setText(); textChanged would report those too and
    // raise Change twice for them.
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this] { gate_.raise(change_); });
}

std::string QtTextBox::text() const
{
    return edit_->text().toStdString();
}

void QtTextBox::setText(const std::string& text)
{
    const QString next = fromUtf8(text);
    // An equal text raises no Change, so a handler that writes the same text back does not call
    // itself without end.
    if (next == edit_->text())
        return;
    edit_->setText(next);
    gate_.raise(change_);
}

// ---------------------------------------------------------------------------
// Scroll bars

QtScrollBar::QtScrollBar(EventGate& gate, QWidget* parent, const ControlSpec& entry)
    : gate_(gate), bar_(new ScrollBarWidget(parent))
{
    placeAndFont(bar_, entry);
    bar_->setRange(entry.min, entry.max);
    bar_->setSingleStep(entry.smallChange);
    bar_->setPageStep(entry.largeChange);
    // Comes after the range, because the bar cuts a value to it: between 1 and 10, 20 becomes 10.
    // So reported_ is read back from the bar, and the signals are connected last to keep the
    // set-up silent.
    bar_->setValue(entry.value);
    bar_->setFocusPolicy(Qt::StrongFocus);
    reported_ = bar_->value();
    QObject::connect(bar_, &QAbstractSlider::valueChanged, bar_, [this] { settle(); });
    // The last move of a drag comes with the thumb still down, so the release has to ask again.
    QObject::connect(bar_, &QAbstractSlider::sliderReleased, bar_, [this] { settle(); });
}

std::int16_t QtScrollBar::value() const
{
    return static_cast<std::int16_t>(bar_->value());
}

void QtScrollBar::endPress()
{
    bar_->endPress();
}

void QtScrollBar::settle()
{
    // With 5 reported, a drag over 8 to 7 raises one Change at the release, and a drag back to 5
    // raises none. What a dialog holds back stays unreported, so a later settle() still finds it.
    if (gate_.dialogOpen() || bar_->isSliderDown() || bar_->value() == reported_)
        return;
    // Noted before the handler runs, so a settle() from within it does not raise the same value
    // again.
    reported_ = bar_->value();
    gate_.raise(change_);
}

// ---------------------------------------------------------------------------
// The check box and the option buttons

QtCheckBox::QtCheckBox(EventGate& gate, QWidget* parent, const ControlSpec& entry)
    : gate_(gate), box_(new QCheckBox(fromUtf8(entry.caption), parent))
{
    placeAndFont(box_, entry);
    box_->setChecked(entry.value != 0);
    if (entry.back == BackKind::Colour)
        paintFlat(box_, entry.backColour);
    QObject::connect(box_, &QCheckBox::clicked, box_, [this] { gate_.raise(click_); });
}

std::int16_t QtCheckBox::value() const
{
    return box_->isChecked() ? 1 : 0;
}

QtOptionButton::QtOptionButton(EventGate& gate, QWidget* parent, QButtonGroup* group,
                               const ControlSpec& entry)
    : gate_(gate), button_(new QRadioButton(fromUtf8(entry.caption), parent)), group_(group)
{
    placeAndFont(button_, entry);
    group_->addButton(button_);
    button_->setChecked(entry.value != 0);
    if (entry.back == BackKind::Colour)
        paintFlat(button_, entry.backColour);
    QObject::connect(button_, &QRadioButton::clicked, button_, [this] { gate_.raise(click_); });
}

bool QtOptionButton::value() const
{
    return button_->isChecked();
}

void QtOptionButton::setValue(bool selected)
{
    if (selected) {
        button_->setChecked(true);  // the group clears the others
        return;
    }
    // An exclusive group keeps its selected button; let go of it for a
    // moment.
    group_->setExclusive(false);
    button_->setChecked(false);
    // The group may now have no selection; once it is exclusive again, the next choice clears the
    // others.
    group_->setExclusive(true);
}

// ---------------------------------------------------------------------------
// Timers

QtTimer::QtTimer(EventGate& gate, QWidget* parent, const ControlSpec& entry)
    : gate_(gate), timer_(new QTimer(parent))
{
    timer_->setObjectName(fromUtf8(entry.name));
    // Qt's default coarse timer may be off by 5 percent, 50 ms in a second.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(entry.interval);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { gate_.raise(tick_); });
    setEnabled(entry.enabled);
}

void QtTimer::setEnabled(bool enabled)
{
    // A running timer is left alone, since start() would begin its interval anew. An interval of 0
    // counts as off, where Qt would fire at each pass of the event loop, so enabled() can be false
    // after setEnabled(true).
    if (!enabled)
        timer_->stop();
    else if (!timer_->isActive() && !gate_.ended() && timer_->interval() > 0)
        timer_->start();
}

bool QtTimer::enabled() const
{
    return timer_->isActive();
}

void QtTimer::stop()
{
    timer_->stop();
}

// ---------------------------------------------------------------------------
// Images

QtImage::QtImage(QWidget* parent, const ControlSpec& entry)
    : label_(new QLabel(parent)), left_(static_cast<float>(entry.left)), top_(toPixels(entry.top))
{
    placeAndFont(label_, entry);
    label_->setScaledContents(true);
    if (auto picture = QtPicture::read(QStringLiteral(":/pictures/") + fromUtf8(entry.picture)))
        label_->setPixmap(picture->pixmap());
}

void QtImage::setLeft(float left)
{
    // Kept unrounded so that small steps add up: at 15 twips a pixel, 105, 110 and 115 fall on
    // pixels 7, 7 and 8. Read back from the pixel, 110 would be 105 again and the picture would
    // never move.
    left_ = left;
    label_->move(toPixels(left), top_);
}

}  // namespace tivirim::qt
