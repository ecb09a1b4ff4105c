#pragma once
// The logbook and the imports of the main window: "Notes" and "Extra's" >
// "LogBook", the "Imports" menu with the other car program's three exports,
// and the fuel page's navigation fuel-log import.
#include <QObject>
#include <memory>

#include "grid/gridmodel.h"
#include "reports/pellworthimport.h"
#include "vehicle/ui/modulecontext.h"

class Tlogfrm;
class Tprimofrm;
class FuelCommands;
struct ModuleContext;

class ImportCommands : public QObject {
    Q_OBJECT
public:
    explicit ImportCommands(const ModuleContext &ctx);
    ~ImportCommands() override;

    Tlogfrm *logfrm() const { return logfrm_; }
    Tprimofrm *primofrm() const { return primofrm_; }
    // The staging grid of an import (NextGrid3, NextGrid4, NextGrid5): the
    // last file of its kind, its header line dropped.
    GridModel &staging(PellworthKind kind);

    // Handlers.
    void logbtnClick();
    void ImportPellworthFUELDatabase1Click();
    void ImportPellworthMAINTENANCEDatabase1Click();
    void ImportPellworthPAYMENTDatabaseintoMAINTENANCEModule1Click();
    void importigobtnClick();

private:
    void importPellworth(PellworthKind kind);
    void takeOverFillup(int row);

    ModuleContext ctx_;
    Tlogfrm *logfrm_;
    Tprimofrm *primofrm_;
    GridModel staging_[3];
};

void setUpImports(const ModuleContext &ctx);
