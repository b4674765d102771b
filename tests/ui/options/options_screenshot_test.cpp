// The Options dialog in every shipped language: rendered offscreen and saved
// as options-<Language>.png in the build folder's screenshots/, and checked
// for cut texts, overlapping controls and a frame title over its first box.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

#include "forms_fixture.h"

namespace qv::test {
namespace {

// A caption as drawn: "&&" is a literal "&", a single "&" marks the access key.
QString shownText(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QStringList shippedLanguages() {
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(QV_PROGRAM_FOLDER "/Languages"))
                                   .entryList({QStringLiteral("*.lpk")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

// Where the frame's title is drawn, as the style lays it out.
QRect titleRect(const QGroupBox* frame) {
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
}

class OptionsScreenshot : public FormsTest {
protected:
    FrmSettings& openIn(const QString& language) {
        // Fixed location: the X and Y labels are drawn in black, the boxes enabled.
        load("[General]\nAutoCloseWindow=0\nTitleBarMode=0\nLanguage=" + language.toStdString() +
             "\nWindowLocation=Manuel\nWindowLocationX=300\nWindowLocationY=300\n"
             "[CaptureSettings]\nMouseSelection=0\nHookKey=Ctrl\nHookMouse=Left\n"
             "[VoiceSettings]\nSpeed=0\nEngine=0\n");
        forms->showOptions();
        return *forms->options();
    }

    // Every visible caption fits its control in the dialog's font.
    static void expectTextsFit(const QWidget& dialog) {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
            const QFontMetrics metrics = label->fontMetrics();
            EXPECT_LE(metrics.horizontalAdvance(shownText(label->text())), label->contentsRect().width());
            EXPECT_LE(metrics.height(), label->contentsRect().height());
        }
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty()) continue;
            SCOPED_TRACE(button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"");
            // The style's size for the caption: text, indicator, margins and frame.
            EXPECT_LE(button->sizeHint().width(), button->width());
            EXPECT_LE(button->fontMetrics().horizontalAdvance(shownText(button->text())), button->width());
            if (qobject_cast<const QCheckBox*>(button)) {
                EXPECT_LE(button->sizeHint().height(), button->height());
            }
        }
    }

    // Every entry of a drop-down list fits the field the list draws it in.
    static void expectEntriesFit(const QWidget& dialog) {
        for (const QComboBox* list : dialog.findChildren<QComboBox*>()) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.frame = true;
            const QRect field =
                list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
            for (int i = 0; i < list->count(); ++i)
                EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
                    << list->objectName().toStdString() << " \"" << list->itemText(i).toStdString() << "\"";
        }
    }

    // No two visible controls of one frame (or of the dialog) overlap, and
    // each lies inside its frame.
    static void expectNoOverlap(const QWidget& dialog) {
        QList<const QWidget*> parents{&dialog};
        for (const QGroupBox* frame : dialog.findChildren<QGroupBox*>()) parents << frame;
        for (const QWidget* parent : parents) {
            QList<const QWidget*> controls;
            for (const QObject* child : parent->children())
                if (auto* w = qobject_cast<const QWidget*>(child); w && w->isVisible() && w->isWidgetType())
                    controls << w;
            for (int i = 0; i < controls.size(); ++i) {
                SCOPED_TRACE(controls[i]->objectName().toStdString());
                EXPECT_TRUE(parent->rect().contains(controls[i]->geometry())) << "outside its frame";
                for (int j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                        << "overlaps " << controls[j]->objectName().toStdString();
            }
        }
    }
};

TEST_F(OptionsScreenshot, EveryLanguageShowsEveryTextWholeAndApart) {
    const QStringList languages = shippedLanguages();
    ASSERT_EQ(languages.size(), 6) << languages.join(',').toStdString();
    const QString folder = QStringLiteral(QV_SCREENSHOT_FOLDER);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& language : languages) {
        SCOPED_TRACE(language.toStdString());
        FrmSettings& d = openIn(language);
        ASSERT_EQ(frm->settings().language, language.toStdU16String());
        ASSERT_TRUE(d.isVisible());
        // The size stays the design's, fixed, without minimize or maximize buttons.
        EXPECT_EQ(d.size(), QSize(396, 415));
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_FALSE(d.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));

        expectTextsFit(d);
        expectEntriesFit(d);
        expectNoOverlap(d);

        const auto* lblX = d.findChild<QLabel*>("lblX");
        const auto* lblY = d.findChild<QLabel*>("lblY");
        EXPECT_NE(lblX->text(), lblY->text());
        EXPECT_TRUE(lblX->text().contains(QLatin1Char('X')));
        EXPECT_TRUE(lblY->text().contains(QLatin1Char('Y')));

        for (const char* frameName : {"fmGeneral", "fmCapture", "fmVoice"}) {
            const auto* frame = d.findChild<QGroupBox*>(frameName);
            ASSERT_FALSE(frame->title().isEmpty()) << frameName;
            int firstTop = frame->height();
            for (const QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible()) firstTop = std::min(firstTop, w->y());
            EXPECT_GE(firstTop, titleRect(frame).bottom() + 1) << frameName << ": the title covers the first control";
        }

        const QPixmap shot = d.grab();
        EXPECT_EQ(shot.size(), d.size() * shot.devicePixelRatio());
        EXPECT_TRUE(shot.save(folder + "/options-" + language + ".png")) << folder.toStdString();
        d.close();
    }
}

TEST_F(OptionsScreenshot, ALongerCaptionGrowsItsLabelAndMovesTheRestOfTheRow) {
    pack("English.lpk",
         "[frmSettings]\nCaption=\"Options\"\nlblX.Caption=\"Horizontal position X\"\n"
         "lblMouse.Caption=\"+  A very long mouse caption\"\n[frmSettings.End]\n");
    FrmSettings& d = openIn(QStringLiteral("English"));
    auto* lblX = d.findChild<QLabel*>("lblX");
    auto* txtX = d.findChild<QLineEdit*>("txtX");
    auto* lblMouse = d.findChild<QLabel*>("lblMouse");
    auto* cboMouse = d.findChild<QComboBox*>("cboMouse");
    EXPECT_GT(lblX->width(), 31);  // designed 465 twips
    EXPECT_GE(txtX->x(), lblX->geometry().right() + 1);
    EXPECT_EQ(txtX->size(), QSize(37, 19));  // the box keeps its designed size
    EXPECT_GE(cboMouse->x(), lblMouse->geometry().right() + 1);
    expectTextsFit(d);
    expectNoOverlap(d);
}

}  // namespace
}  // namespace qv::test
