// The main window's switches: menu marks, page and panel toggles, and the
// settings the bottom panel edits, each stored as it changes.
#include "app/ui/mainfrm.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QTabWidget>
#include <QToolBar>

#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "reports/ui/reportspage.h"
#include "vehicle/alignment.h"

void Tmainfrm::menuSwitchClick(const MenuSwitch &s, QAction *a) {
    // The menu has already flipped the mark; the command decides it.
    const bool before = !a->isChecked();
    a->setChecked(before);
    HandlerTrace(mainfrmLabel(s.handler), [this, &s, a, before] {
        SettingsIni &ini = settingsIni();
        ini.writeBool(*s.key, !before);
        if (s.key == &Key::CheckForUpdates)
            a->setChecked(ini.readBool(Key::CheckForUpdates));
        else
            a->setChecked(!before);
        if (s.key == &Key::ShowFuelChartLabel)
            setFuelChartLabels(a->isChecked());
    });
}

void Tmainfrm::pageToggleClick(const PageToggle &t, QAction *a) {
    a->setChecked(!a->isChecked()); // the page, not the mark, holds the state
    HandlerTrace(mainfrmLabel(t.handler), [this, &t, a] {
        const bool visible = !pages->isTabVisible(int(t.page));
        pages->setTabVisible(int(t.page), visible);
        a->setChecked(visible);
        settingsIni().writeBool(*t.key, visible);
    });
}

void Tmainfrm::panelToggleClick(const PanelToggle &t, QAction *a) {
    a->setChecked(!a->isChecked());
    HandlerTrace(mainfrmLabel(t.handler), [this, &t, a] {
        QWidget *panel = t.panel ? this->*t.panel : toppanel;
        const bool visible = panel->isHidden();
        settingsIni().writeBool(*t.key, visible);
        panel->setVisible(visible);
        a->setChecked(visible);
        applyPanels();
    });
}

void Tmainfrm::applyPanels() {
    // The strip above the pages goes when both of its panels are hidden.
    fuelpanel->setVisible(!fuelpnl->isHidden() || !fuelbtnpanel->isHidden());
}

void Tmainfrm::setFuelChartLabels(bool on) {
    reportsPage->setFuelChartLabels(on);
}

void Tmainfrm::alignmentClick(const char *handler, const QString &value) {
    HandlerTrace(mainfrmLabel(handler), [this, &value] {
        settingsIni().writeString(Key::Alignment, value);
        SetAlignment();
    });
}

void Tmainfrm::SetAlignment() {
    HandlerTrace(mainfrmLabel("SetAlignment"), [this] {
        applyGridAlignment(workspace_, alignmentFromSetting(settingsIni().readString(
                                           Key::Alignment, QStringLiteral("1"))));
    });
}

void Tmainfrm::decimalClick(const char *handler, const SettingKey &key, int promptLine) {
    HandlerTrace(mainfrmLabel(handler), [&key, promptLine] {
        SettingsIni &ini = settingsIni();
        const QString current = ini.readString(key, QStringLiteral("1"));
        QString answer = current;
        if (!prompter().inputText(mes(28), mes(promptLine), answer))
            answer = current; // Cancel keeps the stored count
        if (answer.isEmpty())
            return;
        const int decimals = strToInt(answer);
        // More than 15 decimals cannot be shown of a double, and a negative
        // count would break every amount formatted with it.
        if (decimals < 0 || decimals > 15)
            throw EConvertError(
                QStringLiteral("'%1' is not a number of decimals from 0 to 15").arg(answer));
        ini.writeInteger(key, decimals);
    });
}

void Tmainfrm::setCalcMethod(int index) {
    if (QAbstractButton *b = calcmethod->button(index))
        b->setChecked(true); // a real change runs calcmethodClick
}

void Tmainfrm::calcmethodClick(int index) {
    HandlerTrace(mainfrmLabel("calcmethodClick"),
                 [index] { settingsIni().writeInteger(Key::CalcMethod, index); });
}

void Tmainfrm::unitChange(const char *handler, const SettingKey &key, const QString &text) {
    HandlerTrace(mainfrmLabel(handler), [&key, &text] { settingsIni().writeString(key, text); });
}

void Tmainfrm::reminderEditChange(const char *handler, const SettingKey &key, const QString &text) {
    // Traced, without the log of a failure: a failure shows its box only.
    HandlerTrace(
        mainfrmLabel(handler),
        [&] {
            HandlerTrace(
                mainfrmLabel(handler),
                [&] {
                    if (text.isEmpty())
                        return;
                    settingsIni().writeInteger(key, strToInt(text));
                },
                TraceForm::TraceOnly);
        },
        TraceForm::BoxOnly);
}
