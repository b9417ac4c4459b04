/*
 * Builds the dialog from one constant table and reads it back through the same table. Each row of
 * switchControls describes a control and, where it holds a choice, points at the SwitchChoices
 * member for it. buildPages turns the rows into widgets and keeps every row with its widget in
 * controls_; choices() and chkMasking_Click walk those pairs instead of naming controls one by
 * one. OK hands the gathered choices to buildSwitches and stores the result in the caller's
 * string, which the constructor has emptied. The pages must therefore be built before anything
 * reads the controls.
 */
#include "ui/switches/frmSwitches.h"

#include "core/messagesink.h"
#include "ui/common/filedialog.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/twips.h"
#include "ui/common/wrappingbutton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tintwell {

// The kind decides which widget class buildPages creates, and choices() relies on that when it
// casts: Check and Option rows become buttons with a checked state, Value rows become line edits.
// A new kind needs its own case in buildPages, or its widget stays null.
enum class ControlKind { Check, Option, Value, Button, Label, Heading };

// MaskingSubOption: enabled only while chkMasking is checked.
// Inert: shown, but adds nothing to the switch string, so it stays disabled
// rather than let anyone believe it does something.
enum class ControlRole { Plain, MaskingSubOption, Inert };

// One control of the dialog's pages: where it sits (twips from the tab
// control's top-left corner), its built-in caption, and the choice it holds.
struct SwitchControl {
    // Zero-based position in pageCaptions. buildPages asks the tab control for this page, so it
    // must stay within 0 to 3.
    int page;
    ControlKind kind;
    // Becomes the widget's object name. buildPages looks up "chkMasking", "txtPalette" and
    // "cmdBrowse" by it and uses the results unchecked, so renaming one of those rows means
    // changing the lookup too.
    const char* name;
    int left, top, width, height;
    const char* caption;
    // Null in rows that hold no yes/no choice, which is how choices() knows to pass over them. A
    // row sets this or value, not both, because one widget can't be cast to both a button and a
    // line edit.
    bool SwitchChoices::*flag = nullptr;      // check boxes and option buttons
    QString SwitchChoices::*value = nullptr;  // value boxes
    ControlRole role = ControlRole::Plain;
};

namespace {

using C = SwitchChoices;
using K = ControlKind;
using R = ControlRole;

// The role is the last argument so that plain rows can leave it out; chkMask and chkOutmask pass
// MaskingSubOption, and chkError passes Inert.
constexpr SwitchControl check(int page, const char* name, int l, int t, int w, int h, const char* caption,
                              bool C::*flag, R role = R::Plain)
{
    return {page, K::Check, name, l, t, w, h, caption, flag, nullptr, role};
}

// Takes no role: an option button is a masking sub-option by definition here, so it follows
// chkMasking and joins the one exclusive group.
constexpr SwitchControl option(int page, const char* name, int l, int t, int w, int h, const char* caption,
                               bool C::*flag)
{
    return {page, K::Option, name, l, t, w, h, caption, flag, nullptr, R::MaskingSubOption};
}

// The caption is an empty string rather than null, as buildPages converts the caption of each row
// before it looks at the kind. The box's starting text comes from the member, not from the row.
constexpr SwitchControl value(int page, const char* name, int l, int t, int w, int h, QString C::*member,
                              R role = R::Plain)
{
    return {page, K::Value, name, l, t, w, h, "", nullptr, member, role};
}

// Flag, value and role keep their defaults, so choices() skips the row and the masking check box
// leaves it alone.
constexpr SwitchControl label(int page, const char* name, int l, int t, int w, int h, const char* caption)
{
    return {page, K::Label, name, l, t, w, h, caption};
}

// A heading is followed by an etched line up to the right edge of the page;
// its width and height are the whole row's, so the longest heading still fits.
constexpr SwitchControl heading(int page, const char* name, int l, int t, const char* caption)
{
    // The row ends at 8895 wherever it starts: from 720 it is 8895 - 720 = 8175 twips wide. That
    // is the right edge of the Cancel button as well (7560 + 1335).
    return {page, K::Heading, name, l, t, 8895 - l, 240, caption};
}

constexpr SwitchControl button(int page, const char* name, int l, int t, int w, int h, const char* caption)
{
    return {page, K::Button, name, l, t, w, h, caption};
}

// The order is the page numbering the rows use: "Color sampling" is page 2. Moving or inserting a
// caption means renumbering the rows of the pages after it.
const char* const pageCaptions[] = {"General options", "Masking + transparency", "Color sampling", "Other"};

// The "R", "G", "B" labels stand just left of their value boxes.
const SwitchControl switchControls[] = {
    // Page 0
    check(0, "chkSizebias", 720, 1200, 4815, 255, "compensate for imagesize, for common palettes", &C::chkSizebias),
    check(0, "chkMips", 720, 1560, 4815, 195, "predict and take into account mipmap colors", &C::chkMips),
    check(0, "chk8", 720, 1920, 4815, 195, "allow 8-bit input, convert internally to 24-bit", &C::chk8),
    check(0, "chkColors", 720, 2280, 4815, 195, "target number of colors to quantize to (1-256)", &C::chkColors),
    value(0, "txtColors", 5640, 2280, 735, 285, &C::txtColors),
    check(0, "chkCommon", 720, 2640, 4935, 195, "create single common palette for all images", &C::chkCommon),
    check(0, "chkDither", 720, 3000, 4815, 195, "dither strength:  0 = no dither,  100 = max", &C::chkDither),
    value(0, "txtDither", 5640, 3000, 735, 285, &C::txtDither),
    check(0, "chkBump", 720, 3360, 4815, 255, "output a bumpmap, bias", &C::chkBump),
    value(0, "txtBump", 5640, 3360, 735, 285, &C::txtBump),

    // Page 1
    check(1, "chkMasking", 720, 840, 3375, 255, "Use masking", &C::chkMasking),
    option(1, "optPinkmask", 720, 1200, 6135, 255, "forced masking of all pink (255,0,255) colors", &C::optPinkmask),
    option(1, "optGraymask", 720, 1560, 6135, 255, "forced masking of all grey (128,128,128) colors", &C::optGraymask),
    option(1, "optColmask", 720, 1920, 4455, 195, "forced masking of all (R,G,B) colors", &C::optColmask),
    label(1, "lblR1", 5385, 1920, 240, 285, "R"),
    value(1, "txtR1", 5640, 1920, 375, 285, &C::txtR1),
    label(1, "lblG1", 6105, 1920, 240, 285, "G"),
    value(1, "txtG1", 6360, 1920, 375, 285, &C::txtG1),
    label(1, "lblB1", 6825, 1920, 240, 285, "B"),
    value(1, "txtB1", 7080, 1920, 375, 285, &C::txtB1),
    option(1, "optPinkscreen", 720, 2280, 6135, 195, "forced masking of all pink(-ish) colors", &C::optPinkscreen),
    option(1, "optBlack", 720, 2640, 6135, 195, "force 'maskcolor' black included as palette color 0", &C::optBlack),
    check(1, "chkMask", 720, 3000, 6135, 195, "automatic 'magic wand' masking, tolerance X (0.0..1.0)", &C::chkMask,
          R::MaskingSubOption),
    value(1, "txtMask", 6960, 3000, 495, 285, &C::txtMask),
    check(1, "chkOutmask", 720, 3360, 6135, 195, "output 24-bit file with a cleaned-up mask", &C::chkOutmask,
          R::MaskingSubOption),
    option(1, "optTrans", 720, 3660, 6135, 435,
           "remap all near-black colors to black (24bit single bmp-file only). Range 0.0-1.0 (1.0 maps image "
           "completely black)",
           &C::optTrans),
    value(1, "txtTrans", 6960, 3720, 495, 285, &C::txtTrans),

    // Page 2
    check(2, "chkYcc", 720, 1200, 5535, 255, "YCbCr color space (default)", &C::chkYcc),
    check(2, "chkRgb", 720, 1620, 5535, 195, "RGB colors space", &C::chkRgb),
    check(2, "chkDepth", 720, 2040, 5535, 195, "try sampling color depths R,G,B (range: 5-8)", &C::chkDepth),
    label(2, "lblR2", 6285, 1980, 240, 285, "R"),
    value(2, "txtR2", 6540, 1980, 375, 285, &C::txtR2),
    label(2, "lblG2", 7005, 1980, 240, 285, "G"),
    value(2, "txtG2", 7260, 1980, 375, 285, &C::txtG2),
    label(2, "lblB2", 7725, 1980, 240, 285, "B"),
    value(2, "txtB2", 7980, 1980, 375, 285, &C::txtB2),
    check(2, "chkMipmaps", 720, 2460, 7695, 195,
          "Take into account downscaled versions (mipmaps) when creating the palette", &C::chkMipmaps),
    check(2, "chkBins", 720, 2880, 5775, 195, "force upper limit to # of distinct input colors", &C::chkBins),
    value(2, "txtBins", 6540, 2880, 495, 285, &C::txtBins),

    // Page 3
    heading(3, "lblCluster", 720, 960, "Clustering palette"),
    check(3, "chkAuto", 720, 1200, 5055, 195, "automatic palette combining, unique ones:", &C::chkAuto),
    value(3, "txtAuto", 7320, 1200, 735, 285, &C::txtAuto),
    check(3, "chkPredepth", 720, 1560, 4935, 195, "color depths for pre-sampling palette combining", &C::chkPredepth),
    label(3, "lblR3", 5985, 1560, 240, 285, "R"),
    value(3, "txtR3", 6240, 1560, 375, 285, &C::txtR3),
    label(3, "lblG3", 6705, 1560, 240, 285, "G"),
    value(3, "txtG3", 6960, 1560, 375, 285, &C::txtG3),
    label(3, "lblB3", 7425, 1560, 240, 285, "B"),
    value(3, "txtB3", 7680, 1560, 375, 285, &C::txtB3),
    check(3, "chkError", 720, 1920, 5895, 255, "automatic palette combining, with max allowed error", &C::chkError,
          R::Inert),
    value(3, "txtError", 7320, 1920, 735, 285, &C::txtError, R::Inert),
    heading(3, "lblSpecial", 720, 2400, "Special palette stuff"),
    check(3, "chkPalette", 720, 2640, 4935, 195, "force use of existing palette in bitmap", &C::chkPalette),
    value(3, "txtPalette", 6360, 2640, 1695, 285, &C::txtPalette),
    button(3, "cmdBrowse", 8040, 2640, 255, 255, "..."),
    check(3, "chkWritepal", 720, 3000, 4935, 195, "output the palette in a sample color-ramp picture", &C::chkWritepal),
    value(3, "txtWritepal", 6360, 3000, 1695, 285, &C::txtWritepal),
    heading(3, "lblPresets", 720, 3480,
            "Presets (not recommended). Note! Using these will make void all the other switch selections!"),
    check(3, "chkFast", 720, 3720, 6615, 255, "Fast (faster but uses less accurate sampling)", &C::chkFast),
    check(3, "chkBest", 720, 4080, 6975, 195, "Best (try more accurate sampling (can be *slow*))", &C::chkBest),
    check(3, "chkPerfect", 720, 4440, 6855, 255, "Perfect (force losless RGB (limited-hue pictures only!))",
          &C::chkPerfect),
};

// Plain text is set explicitly because a QLabel otherwise guesses the format, and a text that
// looks like markup would be rendered as such. The parent owns the label.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The heading label with an etched line filling the rest of its row; the line
// follows the label's width when a language changes its text.
QWidget* headingRow(const SwitchControl& row, QWidget* page)
{
    auto* container = new QWidget(page);
    // The container gets a name of its own, such as "lblClusterRow", so that "lblCluster" finds
    // the label inside it, the part whose text can change.
    container->setObjectName(QLatin1String(row.name) + QLatin1String("Row"));
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* text = plainLabel(QString::fromUtf8(row.caption), container);
    text->setObjectName(QLatin1String(row.name));
    // Fixed across keeps the label at the width its text asks for, so the spare width goes to the
    // line, which has the only stretch factor in the layout.
    text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* line = new QFrame(container);
    line->setObjectName(QLatin1String(row.name) + QLatin1String("Line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumWidth(0);
    layout->addWidget(text);
    layout->addWidget(line, 1);
    return container;
}

}  // namespace

// Both strSwitches and messages are kept as references, so they must outlive the dialog. The base
// class gets the window flags that make it a small tool window with a title bar, a close button
// and a fixed size.
frmSwitches::frmSwitches(FilePicker& picker, MessageSink& messages, SwitchString& strSwitches, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      messages_(messages), strSwitches_(strSwitches)
{
    setObjectName(QStringLiteral("frmSwitches"));
    setWindowTitle(QStringLiteral("Advanced Switches"));
    // The height leaves room below the tab control, which ends at 5175: the buttons run from 5280
    // to 5280 + 375 = 5655, inside 5790.
    setFixedSize(twipsSize(9000, 5790));

    buildPages();
    buildBottomRow();

    // No push button may become the default: Enter presses none of them.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Qt makes push buttons in a dialog auto-default, and such a button becomes the default
        // when it gets the focus, so clearing the default flag alone would not be enough. The loop
        // runs after both build steps because it must find "...", OK and Cancel.
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // Palette files are bitmaps as a rule, but the tool judges what it gets.
    dlgPalette_ = new FileOpenDialog(picker, QStringLiteral("dlgPalette"), this);
    dlgPalette_->Filter = QStringLiteral("Bitmap (*.bmp)|*.bmp|All files (*.*)|*.*");

    // Cleared on opening rather than on Cancel, so each way out except OK leaves the string empty,
    // even if the caller passed in one filled earlier.
    strSwitches_.clear();
    SSTab1_->setTab(0);
    // Called by hand because buildPages sets the box's initial state before it connects the
    // signal, so no toggle has reached the slot yet.
    chkMasking_Click();
}

void frmSwitches::buildPages()
{
    SSTab1_ = new TabControl(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    SSTab1_->setGeometry(twipsRect(0, 0, 9015, 5175));

    // The pages come first, since the row loop below fetches them by index as parents for the
    // controls.
    for (const char* caption : pageCaptions)
        SSTab1_->addTab(new QWidget, QString::fromUtf8(caption));

    maskingOptions_ = new QButtonGroup(this);
    maskingOptions_->setObjectName(QStringLiteral("maskingOptions"));
    // Picking one option releases the others. In an exclusive group the user can't release the
    // picked one by clicking it again, so after the first pick one option stays selected while the
    // dialog lives. The check boxes chkMask and chkOutmask are outside the group and combine with
    // any option.
    maskingOptions_->setExclusive(true);

    // A default-constructed SwitchChoices supplies the starting values, so the defaults are kept
    // in one place and an untouched check box or value box reads back as it began.
    const SwitchChoices initial;
    for (const SwitchControl& row : switchControls) {
        QWidget* page = SSTab1_->widget(row.page);
        const QString caption = QString::fromUtf8(row.caption);
        QWidget* widget = nullptr;
        switch (row.kind) {
        case ControlKind::Check: {
            auto* box = new QCheckBox(caption, page);
            box->setChecked(initial.*row.flag);
            widget = box;
            break;
        }
        case ControlKind::Option: {
            // The row's initial flag is not applied here, unlike for check boxes. The caption may
            // need more than one line: optTrans has a height of 435 twips for its long text, where
            // the other options have 195 or 255.
            auto* option = new WrappingRadioButton(caption, page);
            maskingOptions_->addButton(option);
            widget = option;
            break;
        }
        case ControlKind::Value: {
            // No validator or length limit is set, so choices() returns whatever was typed,
            // including an empty text.
            auto* box = new QLineEdit(initial.*row.value, page);
            widget = box;
            break;
        }
        case ControlKind::Button:
            widget = new QPushButton(caption, page);
            break;
        case ControlKind::Label: {
            QLabel* text = plainLabel(caption, page);
            // Right alignment puts the letter next to its box: lblR1 ends at 5385 + 240 = 5625, 15
            // twips before txtR1 at 5640.
            text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            widget = text;
            break;
        }
        case ControlKind::Heading:
            widget = headingRow(row, page);
            break;
        }
        // A heading has already named its container and label; naming the container again would
        // give two widgets the same name.
        if (row.kind != ControlKind::Heading)
            widget->setObjectName(QLatin1String(row.name));
        // This lasts, because chkMasking_Click changes only rows with the MaskingSubOption role.
        if (row.role == ControlRole::Inert)
            widget->setEnabled(false);
        SSTab1_->place(row.page, widget, twipsRect(row.left, row.top, row.width, row.height));
        // Storing the row's address is fine because the table is static and never moves.
        controls_.push_back({&row, widget});
    }

    // Nothing is selected until the user picks an option.
    for (QAbstractButton* option : maskingOptions_->buttons())
        option->setChecked(false);

    // The lookup searches all descendants by object name, so it has to follow the loop that sets
    // the names.
    chkMasking_ = findChild<QCheckBox*>(QStringLiteral("chkMasking"));
    txtPalette_ = findChild<QLineEdit*>(QStringLiteral("txtPalette"));
    // toggled also fires when code changes the box, not just on a click, so the sub-options follow
    // in either case.
    connect(chkMasking_, &QCheckBox::toggled, this, &frmSwitches::chkMasking_Click);
    connect(findChild<QPushButton*>(QStringLiteral("cmdBrowse")), &QPushButton::clicked, this,
            &frmSwitches::cmdBrowse_Click);
}

void frmSwitches::buildBottomRow()
{
    QLabel* seeHelp = plainLabel(QStringLiteral("See help for more info about switches"), this);
    seeHelp->setObjectName(QStringLiteral("lblSeeHelp"));
    // 3315 twips wide by the layout, but at 9.75 points the note is wider than
    // that in most fonts: it may use the free room up to the OK button.
    seeHelp->setGeometry(twipsRect(120, 5280, 3315, 240));
    // The width becomes 6000 - 120 = 5880 twips, so the note ends at 6000, 120 short of the OK
    // button at 6120.
    seeHelp->resize(twips(6000 - 120), seeHelp->height());
    QFont font = seeHelp->font();
    font.setPointSizeF(9.75);
    seeHelp->setFont(font);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setGeometry(twipsRect(6120, 5280, 1335, 375));
    connect(ok, &QPushButton::clicked, this, &frmSwitches::cmdOk_Click);

    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(twipsRect(7560, 5280, 1335, 375));
    connect(cancel, &QPushButton::clicked, this, &frmSwitches::cmdCancel_Click);
}

// Disabled controls are read like the others: with optPinkmask picked and chkMasking then
// unticked, the result has optPinkmask true and chkMasking false. Members without a row keep their
// default.
SwitchChoices frmSwitches::choices() const
{
    SwitchChoices now;
    for (const BuiltControl& control : controls_) {
        // The cast is unchecked and holds because only check and option rows carry a flag, and
        // both widget classes are QAbstractButtons.
        if (control.row->flag)
            now.*control.row->flag = static_cast<QAbstractButton*>(control.widget)->isChecked();
        if (control.row->value)
            now.*control.row->value = static_cast<QLineEdit*>(control.widget)->text();
    }
    return now;
}

void frmSwitches::keyPressEvent(QKeyEvent* event)
{
    // No button is the cancel button, so Escape neither presses one nor
    // closes the dialog; the title-bar close still does.
    if (event->matches(QKeySequence::Cancel)) {
        // Returning here keeps the key from QDialog, whose own handler would reject the dialog on
        // Escape. Accepting it stops it from travelling on to a parent.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only the enabled state changes. Ticks and the picked option survive switching masking off and
// come back with it.
void frmSwitches::chkMasking_Click()
{
    const bool masking = chkMasking_->isChecked();
    for (const BuiltControl& control : controls_) {
        if (control.row->role == ControlRole::MaskingSubOption)
            control.widget->setEnabled(masking);
    }
}

void frmSwitches::cmdBrowse_Click()
{
    switch (dlgPalette_->ShowOpen(this)) {
    case DialogResult::Picked:
        // Replaces whatever the box held, but leaves chkPalette as it is; picking a file does not
        // tick it.
        txtPalette_->setText(dlgPalette_->FileName());
        break;
    case DialogResult::Cancelled:
        break;
    case DialogResult::Failed:
        // The box keeps its text, so a failed dialog costs the user nothing already entered.
        messages_.show(MessageLevel::Error, defaultMessageTitle(), dlgPalette_->ErrorDescription());
        break;
    }
}

void frmSwitches::cmdOk_Click()
{
    // Stored before accept(), because accept() ends exec() and emits the signals on which a caller
    // may read the string.
    strSwitches_ = buildSwitches(choices());
    accept();
}

void frmSwitches::cmdCancel_Click()
{
    // strSwitches stays as the opening left it: empty.
    reject();
}

}  // namespace tintwell
