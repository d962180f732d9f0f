// The window and its controls as one table: name, kind, place and size in
// twips, caption, font, colours and initial values. The toolkit builds the
// window from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tivirim {

enum class ControlKind {
    CommandButton,
    Label,
    TextBox,
    ScrollBar,
    CheckBox,
    OptionButton,
    Timer,
    Image,
};

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Rgb&) const = default;
};

// Where a control's back colour comes from.
enum class BackKind {
    System,      // the toolkit's default colours for the kind of control
    ButtonFace,  // the system's button-face colour, drawn opaque
    Colour,      // the RGB value given
};

struct FontSpec {
    std::string face;     // empty: the toolkit's default font
    double points = 0;
    bool bold = true;
    int charset = 204;    // Cyrillic
};

enum class Align { Left, Centre };

struct ControlSpec {
    std::string name;
    ControlKind kind;
    int left = 0;      // twips
    int top = 0;
    int width = 0;
    int height = 0;
    std::string caption;  // caption or text
    FontSpec font;
    BackKind back = BackKind::System;
    Rgb backColour{0, 0, 0};
    bool graphical = false;  // command buttons: show back colour and picture
    Align align = Align::Left;
    bool visible = true;
    // Check box 0/1, option button 0/1, scroll bar value.
    int value = 0;
    int min = 0;
    int max = 0;
    int smallChange = 0;
    int largeChange = 0;
    int interval = 0;      // timers, milliseconds
    bool enabled = false;  // timers
    std::string picture;   // images: the name of a picture stored with the window
    std::string tag;       // square buttons: the rotated name
    // What a screen reader calls the control, where its caption does not
    // say it; for a label, the control it names, by its caption.
    std::string spoken;
    std::string labelFor;
};

struct FormSpec {
    std::string name;
    std::string caption;
    int clientWidth;   // twips
    int clientHeight;
    Rgb backColour;
    std::string background;  // picture stored with the window
};

constexpr int twipsPerPixel = 15;
constexpr int twipsPerPoint = 20;

const FormSpec& formSpec();

// Every control of Form1, the 64 square buttons included.
const std::vector<ControlSpec>& controlTable();

// The entry of a control, or null.
const ControlSpec* findControl(const std::string& name);

}  // namespace tivirim
