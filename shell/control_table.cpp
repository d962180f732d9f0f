/*
 * Describes the main window as plain data: one form record and one ordered list of control
 * records. The small helpers take a record by value, change a few fields and return it, so
 * buildTable() can nest them around control(). The board's buttons are derived from squareTable().
 * formSpec() and controlTable() build their data on the first call and return the same object
 * afterwards, and findControl() searches that list by name.
 */
#include "shell/control_table.h"

#include "grid/square_table.h"

namespace tivirim {

namespace {

constexpr Rgb formColour{255, 224, 192};  // #FFE0C0
constexpr Rgb cyan{0, 255, 255};          // #00FFFF
constexpr Rgb darkSquare{192, 64, 0};     // #C04000
constexpr Rgb lightSquare{255, 255, 0};   // #FFFF00

const FontSpec panelFont{"MS Sans Serif", 13.5};
const FontSpec gameButtonFont{"MS Sans Serif", 12};
const FontSpec bigFont{"Arial", 36};

// Sets only the name, kind and rectangle, in twips. The other fields keep the struct's defaults
// (system back colour, left-aligned, visible, value 0), and the wrappers below rely on that to set
// just what differs.
ControlSpec control(std::string name, ControlKind kind, int left, int top, int width, int height)
{
    ControlSpec c;
    c.name = std::move(name);
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

ControlSpec coloured(ControlSpec c, Rgb colour)
{
    c.back = BackKind::Colour;
    c.backColour = colour;
    return c;
}

ControlSpec withText(ControlSpec c, std::string caption, FontSpec font)
{
    c.caption = std::move(caption);
    c.font = std::move(font);
    return c;
}

ControlSpec centred(ControlSpec c)
{
    c.align = Align::Centre;
    return c;
}

// A command button shows its back colour only when graphical is set too, so the two are set
// together here.
ControlSpec graphical(ControlSpec c, Rgb colour)
{
    c = coloured(std::move(c), colour);
    c.graphical = true;
    return c;
}

ControlSpec scrollBar(std::string name, int left, int top, int width, int height,
                      int min, int max, int smallChange, int largeChange, int value)
{
    ControlSpec c = control(std::move(name), ControlKind::ScrollBar, left, top, width, height);
    c.min = min;
    c.max = max;
    c.smallChange = smallChange;
    c.largeChange = largeChange;
    c.value = value;
    return c;
}

// One size serves as width and height, so pictures get square boxes: 600 twips is 40 pixels at 15
// twips per pixel.
ControlSpec image(std::string name, int left, int top, int size, std::string picture)
{
    ControlSpec c = control(std::move(name), ControlKind::Image, left, top, size, size);
    c.picture = std::move(picture);
    return c;
}

// A timer starts switched off, so it does not tick until something enables it.
ControlSpec timer(std::string name, int interval)
{
    ControlSpec c = control(std::move(name), ControlKind::Timer, 0, 0, 0, 0);
    c.interval = interval;
    c.enabled = false;
    return c;
}

ControlSpec hidden(ControlSpec c)
{
    c.visible = false;
    return c;
}

ControlSpec withValue(ControlSpec c, int value)
{
    c.value = value;
    return c;
}

ControlSpec spoken(ControlSpec c, std::string name)
{
    c.spoken = std::move(name);
    return c;
}

ControlSpec labelFor(ControlSpec c, std::string control)
{
    c.labelFor = std::move(control);
    return c;
}

std::vector<ControlSpec> buildTable()
{
    using K = ControlKind;
    std::vector<ControlSpec> t;

    // Race strip: the images stand partly above the client area.
    t.push_back(spoken(image("imgbanan", 120, -120, 600, "banana"), "банан"));
    t.push_back(spoken(image("imgdog", 7680, -120, 705, "dog"), "собака"));
    t.push_back(spoken(image("imgakula", 11160, -120, 705, "shark"), "акула"));

    // Coordinate labels beside the board.
    ControlSpec gor = withText(control("lblGor", K::Label, 0, 7200, 8175, 975),
                               "    a   b   c  d   e   f   g   h", bigFont);
    gor.back = BackKind::ButtonFace;
    t.push_back(gor);
    // The digits are one string in a box 495 twips (33 pixels) wide, while the 36-point font is 48
    // pixels high. They stand one above another only if the text wraps at the blanks, so keep the
    // blanks and the narrow width.
    ControlSpec vert = withText(control("lblVert", K::Label, 0, 480, 495, 6735),
                                "8 7 6 5 4 3 2 1", bigFont);
    vert.back = BackKind::ButtonFace;
    t.push_back(vert);

    // The board.
    for (const Square& s : squareTable()) {
        // Name, position and shade come from the square's entry; the size is common to the board.
        // Form1 looks the buttons up by the same s.control, so a renamed square still matches.
        ControlSpec b = graphical(control(s.control, K::CommandButton, s.left, s.top,
                                          squareWidth, squareHeight),
                                  s.dark ? darkSquare : lightSquare);
        b.font = {"MS Sans Serif", 18};
        b.tag = s.rotatedName;
        t.push_back(b);
    }

    // Right-hand panel, top to bottom.
    t.push_back(spoken(centred(withText(control("txtPole", K::TextBox, 8280, 480, 1215, 960), "", bigFont)), "Поле"));
    t.push_back(labelFor(coloured(withText(control("lblLavel", K::Label, 9600, 720, 2055, 375),
                                           "УРОВЕНЬ 10", panelFont), cyan), "hsbLavel"));
    // The starting value 10 is repeated in the caption above and in Form1::Form_Load(), which sets
    // the level without touching the scroll bar. The same holds for 120 in hsbDist and the
    // distance. Change the three places together, or the window opens showing a setting the game
    // does not use.
    t.push_back(scrollBar("hsbLavel", 9600, 1080, 2055, 255, 1, 10, 1, 1, 10));
    t.push_back(labelFor(coloured(withText(control("lblDist", K::Label, 8280, 1440, 2775, 375),
                                           "ДИСТАНЦИЯ 120", panelFont), cyan), "hsbDist"));
    t.push_back(scrollBar("hsbDist", 8280, 1800, 2775, 255, 10, 120, 10, 1, 120));
    t.push_back(coloured(withText(control("lblResult", K::Label, 8280, 2160, 1215, 495),
                                  "Очки", panelFont), formColour));
    t.push_back(spoken(centred(withText(control("txtResult", K::TextBox, 9600, 2160, 1215, 495), "", panelFont)), "Очки"));
    // Despite its name, this label captions the path, not the score. The path itself is in txtKod
    // beside it, and the score is in txtResult one row up.
    t.push_back(coloured(withText(control("lblScore", K::Label, 8280, 2760, 1215, 495),
                                  "Путь", panelFont), formColour));
    t.push_back(spoken(centred(withText(control("txtKod", K::TextBox, 9600, 2760, 1215, 480), "", panelFont)), "Путь"));
    t.push_back(coloured(withText(control("lblTime", K::Label, 8280, 3360, 1215, 495),
                                  "Время", panelFont), formColour));
    t.push_back(spoken(centred(withText(control("txtTimer", K::TextBox, 9600, 3360, 1215, 480), "", panelFont)), "Время"));
    t.push_back(centred(coloured(withText(control("lblKoord", K::Label, 8280, 3960, 2655, 375),
                                          "Координаты", panelFont), formColour)));
    // Of this pair of option buttons one starts at 1 and the other at 0; keep exactly one of them
    // on.
    t.push_back(withValue(coloured(withText(control("optVkl", K::OptionButton, 8280, 4320, 1215, 375),
                                            "Вкл.", panelFont), formColour), 1));
    t.push_back(withValue(coloured(withText(control("optVykl", K::OptionButton, 9480, 4320, 1455, 375),
                                            "Выкл.", panelFont), formColour), 0));
    t.push_back(withValue(coloured(withText(control("chkRotate", K::CheckBox, 8280, 4800, 3375, 495),
                                            "Перевернуть доску", panelFont), formColour), 0));
    t.push_back(graphical(withText(control("cmdStart", K::CommandButton, 8280, 5280, 3375, 495),
                                   "Игра \"Нажми на поле\"", gameButtonFont), cyan));
    t.push_back(graphical(withText(control("cmdEiler", K::CommandButton, 8280, 5760, 3375, 495),
                                   "Игра \"Задача Эйлера\"", gameButtonFont), Rgb{255, 192, 128}));
    t.push_back(withText(control("cmdBlackWhite", K::CommandButton, 8280, 6240, 3375, 495),
                         "Игра \"Белое-Чёрное\"", gameButtonFont));
    // These two start hidden. They show a colour and no caption, so the spoken names are the only
    // words for them.
    t.push_back(spoken(hidden(graphical(control("cmdBlack", K::CommandButton, 8280, 6960, 975, 855), Rgb{0, 0, 0})), "Чёрное"));
    t.push_back(spoken(hidden(graphical(control("cmdWhite", K::CommandButton, 9360, 6960, 975, 855), Rgb{255, 255, 255})), "Белое"));
    t.push_back(graphical(withText(control("cmdExit", K::CommandButton, 10680, 6960, 975, 855),
                                   "Выход", FontSpec{"MS Sans Serif", 9.75}), Rgb{255, 255, 128}));

    // Timers have no place on the screen.
    t.push_back(timer("tmrMyTimer", 1000));
    t.push_back(timer("tmrMyTimer2", 100));
    return t;
}

}  // namespace

const FormSpec& formSpec()
{
    static const FormSpec form{"Form1", "Тивирим", 11880, 8490, formColour, "background"};
    return form;
}

const std::vector<ControlSpec>& controlTable()
{
    static const std::vector<ControlSpec> table = buildTable();
    return table;
}

// Compares whole names, case included, and returns the first match, so names in the table must be
// unique. The pointer leads into the static table: it stays valid between calls and must not be
// deleted. An unknown name gives null, which the caller has to check.
const ControlSpec* findControl(const std::string& name)
{
    for (const ControlSpec& c : controlTable())
        if (c.name == name)
            return &c;
    return nullptr;
}

}  // namespace tivirim
