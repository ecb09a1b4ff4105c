#include "reports/reminders.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "modules/calculators/calculators.h"
#include "reports/localorder.h"
#include "reports/totals.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/workspace.h"

void ReminderState::raise(AlarmFlag f) {
    button_ = true;
    flags_[size_t(f)] = true;
}

void ReminderState::clear(AlarmFlag f) {
    flags_[size_t(f)] = false;
    bool other = false;
    for (bool on : flags_)
        other = other || on;
    if (!other)
        button_ = false;
}

void ReminderState::reset() {
    flags_ = {};
    button_ = false;
}

void Unreadable::add(const QString &grid, int row, const QString &text) {
    items << QStringLiteral("%1, row %2: \"%3\"").arg(grid).arg(row + 1).arg(text);
}

void Unreadable::addValue(const QString &what, const QString &text) {
    items << QStringLiteral("%1: \"%2\"").arg(what, text);
}

void Unreadable::addFooter(const QString &grid, const GridModel &model, int col) {
    addValue(footerCellPlace(grid, model, col), model.footerUnreadableText(col));
}

void Unreadable::report() const {
    if (items.isEmpty())
        return;
    QString text = QStringLiteral("Skipped a value that is no date or number: ") + items.first();
    if (items.size() > 1)
        text += QStringLiteral(" (and %1 more)").arg(items.size() - 1);
    throw EConvertError(text);
}

namespace {
// `read` of the cell; nullopt is noted as unreadable. With `filled`, the cell
// may be empty: `filled` tells whether it holds a text, and an empty one is
// not noted. The text is looked at only when `read` gives nothing.
template <typename Read>
auto orReport(const GridModel &grid, const QString &name, int row, int col, Unreadable &unreadable,
              bool *filled, Read read) {
    auto v = read(grid, row, col);
    const bool holdsText = v || !filled || grid.filled(row, col);
    if (filled)
        *filled = holdsText;
    if (!v && holdsText)
        unreadable.add(name, row, grid.cell(row, col));
    return v;
}

std::optional<double> numberOf(const GridModel &g, int row, int col) {
    return g.tryNumber(row, col);
}

std::optional<QDate> dateOf(const GridModel &g, int row, int col) {
    return g.date(row, col);
}
} // namespace

std::optional<double> numberOrReport(const GridModel &grid, const QString &name, int row, int col,
                                     Unreadable &unreadable) {
    return orReport(grid, name, row, col, unreadable, nullptr, numberOf);
}

std::optional<QDate> dateOrReport(const GridModel &grid, const QString &name, int row, int col,
                                  Unreadable &unreadable) {
    return orReport(grid, name, row, col, unreadable, nullptr, dateOf);
}

std::optional<double> filledNumberOrReport(const GridModel &grid, const QString &name, int row,
                                           int col, Unreadable &unreadable, bool &filled) {
    return orReport(grid, name, row, col, unreadable, &filled, numberOf);
}

std::optional<QDate> filledDateOrReport(const GridModel &grid, const QString &name, int row,
                                        int col, Unreadable &unreadable, bool &filled) {
    return orReport(grid, name, row, col, unreadable, &filled, dateOf);
}

namespace {

std::optional<double> readNumber(const QString &text) {
    const std::optional<double> v = formatSettings().parseNumber(text);
    if (v && !std::isfinite(*v))
        return std::nullopt;
    return v;
}

QString dateText(const QDateTime &v) {
    return v.time() == QTime(0, 0) ? formatSettings().formatDate(v.date())
                                   : formatSettings().formatDateTime(v);
}

// NextDueDate as a scan lowers it row by row; its text is read again only
// when it changed since.
class NextDueDate {
public:
    NextDueDate(QString &text, LocalOrder &order, Unreadable &unreadable)
        : text_(text), order_(order), unreadable_(unreadable) {}

    // Lowers the date to `v`; a stored text that is no date is replaced.
    void lower(const LocalDateTime &v) {
        if (text_.isEmpty()) {
            text_ = dateText(order_.built(v));
            return;
        }
        if (!read_ || text_ != readText_) {
            held_ = formatSettings().parseDateAndTime(text_);
            readText_ = text_;
            read_ = true;
        }
        if (!held_)
            unreadable_.addValue(QStringLiteral("NextDueDate"), text_);
        if (!held_ || order_.compare(*held_, v) > 0)
            text_ = dateText(order_.built(v));
    }

private:
    QString &text_;
    LocalOrder &order_;
    Unreadable &unreadable_;
    bool read_ = false;
    QString readText_;
    std::optional<LocalDateTime> held_;
};

struct ScanTable {
    Module module;
    int cell;
    int closed; // -1: every row counts for the alarm
    AlarmFlag flag;
};

ScanTable scanTable(ReminderScan scan) {
    switch (scan) {
    case ReminderScan::CheckPaymentReminder:
        return {Module::Payments, PaymentCol::Reminder, -1, AlarmFlag::a};
    case ReminderScan::ChackPartReminder:
        return {Module::Parts, PartCol::Reminder, -1, AlarmFlag::p};
    case ReminderScan::CheckDriverDocDate:
        return {Module::Drivers, DriverCol::DocumentExpiration, -1, AlarmFlag::d};
    case ReminderScan::CheckEventReminder:
        break;
    }
    return {Module::Events, EventCol::Reminder, EventCol::Closed, AlarmFlag::e};
}

} // namespace

void runReminderScan(ReminderScan scan, Workspace &ws, ReminderState &state, const QDate &today,
                     Unreadable &unreadable) {
    const ScanTable t = scanTable(scan);
    const GridModel &grid = ws.grid(t.module);
    const QDateTime midnight = today.startOfDay();
    LocalOrder order;
    NextDueDate next(ws.summary.NextDueDate, order, unreadable);
    bool alarm = false;
    for (int row = 0, n = grid.rowCount(); row < n; ++row) {
        if (grid.cellView(row, t.cell).isEmpty())
            continue;
        const std::optional<LocalDateTime> v = grid.dateAndTime(row, t.cell);
        if (!v) {
            unreadable.add(gridName(t.module), row, grid.cell(row, t.cell));
            continue;
        }
        if (!alarm && (t.closed < 0 || !grid.checked(row, t.closed)) &&
            order.atOrBefore(*v, today, midnight))
            alarm = true;
        next.lower(*v);
    }
    state.set(t.flag, alarm);
}

namespace {

// The cells Makestat reads, row by row: a filled cell that does not read is
// reported.
struct MakestatCells {
    const GridModel &grid;
    const QString &name;
    Unreadable &unreadable;
    bool checked(int row, int col) const { return grid.checked(row, col); }
    bool filled(int row, int col) const { return !grid.cellView(row, col).isEmpty(); }
    std::optional<LocalDateTime> dateAndTime(int row, int col) const {
        return grid.dateAndTime(row, col);
    }
    std::optional<QDate> date(int row, int col) const {
        return dateOrReport(grid, name, row, col, unreadable);
    }
    std::optional<double> number(int row, int col) const {
        return numberOrReport(grid, name, row, col, unreadable);
    }
    bool zeroText(int row, int col) const { return grid.cellView(row, col) == u"0"; }
};

// The same cells from whole columns of kept values, where every cell the
// rows need reads (the due cells of recurring tasks not done, the others'
// date and odometer): none is reported, and the rows are not looked at but
// for "0".
struct MakestatColumns {
    const GridModel &grid;
    GridModel::WholeColumn kept[6] = {
        {MaintenanceCol::Done, GridModel::Kept::Checked},
        {MaintenanceCol::Recurring, GridModel::Kept::Checked},
        {MaintenanceCol::Date, GridModel::Kept::Day},
        {MaintenanceCol::DueDate, GridModel::Kept::Day},
        {MaintenanceCol::Odometer, GridModel::Kept::Number},
        {MaintenanceCol::DueOdometer, GridModel::Kept::Number}, // the order value() takes
    };
    explicit MakestatColumns(const GridModel &g) : grid(g) {
        // The check boxes come first in the pass, so each row's are known.
        auto open = [this](int row, bool recurring) {
            return kept[0].values[row] == 0 && (kept[1].values[row] != 0) == recurring;
        };
        kept[2].where = kept[4].where = [open](int row) { return open(row, false); };
        kept[3].where = kept[5].where = [open](int row) { return open(row, true); };
        grid.wholeColumns(kept, 6);
    }
    bool complete() const {
        return std::all_of(std::begin(kept), std::end(kept),
                           [](const GridModel::WholeColumn &w) { return w.values; });
    }
    double value(int row, int col) const {
        switch (col) {
        case MaintenanceCol::Done:
            return kept[0].values[row];
        case MaintenanceCol::Recurring:
            return kept[1].values[row];
        case MaintenanceCol::Date:
            return kept[2].values[row];
        case MaintenanceCol::DueDate:
            return kept[3].values[row];
        case MaintenanceCol::Odometer:
            return kept[4].values[row];
        default:
            return kept[5].values[row];
        }
    }
    bool checked(int row, int col) const { return value(row, col) != 0; }
    bool filled(int row, int col) const { return !std::isnan(value(row, col)); }
    std::optional<LocalDateTime> dateAndTime(int row, int col) const {
        return GridModel::keptDateAndTime(value(row, col));
    }
    std::optional<QDate> date(int row, int col) const {
        return GridModel::keptDateAndTime(value(row, col)).first;
    }
    std::optional<double> number(int row, int col) const { return value(row, col); }
    bool zeroText(int row, int col) const {
        return value(row, col) == 0 && grid.cellView(row, col) == u"0";
    }
};

// What the tasks give apart from the current odometer: the tasks expired
// by date and due today, and the odometer of every other task whose
// odometer counts, which expires once the current odometer passes it.
struct MakestatTasks {
    int dateExpired = 0;
    int dueToday = 0;
    std::vector<double> odometers;
    int expired(double current) const {
        int passed = 0;
        for (const double o : odometers)
            passed += current > o;
        return dateExpired + passed;
    }
};

// The rows' part of Makestat: the tasks, and the next due date and
// odometer lowered.
template <typename Cells>
void makestatRows(const Cells &cells, Workspace &ws, const QDate &today, MakestatTasks &r,
                  Unreadable &unreadable) {
    using namespace MaintenanceCol;
    const GridModel &grid = ws.grid(Module::Maintenance);
    const QString name = gridName(Module::Maintenance);
    QString &nextDate = ws.summary.NextDueDate;
    QString &nextOdometer = ws.summary.NextDueOdometer;
    LocalOrder order;
    NextDueDate next(nextDate, order, unreadable);
    // NextDueOdometer as read, read again only when its text changed.
    QString heldOdometerText;
    std::optional<double> heldOdometer;
    bool heldOdometerRead = false;
    for (int row = 0, n = grid.rowCount(); row < n; ++row) {
        if (cells.checked(row, Done))
            continue;
        const bool recurring = cells.checked(row, Recurring);
        if (recurring) {
            if (nextDate.isEmpty()) {
                nextDate = grid.cell(row, DueDate);
            } else if (cells.filled(row, DueDate)) {
                if (const std::optional<LocalDateTime> due = cells.dateAndTime(row, DueDate))
                    next.lower(*due);
                else
                    unreadable.add(name, row, grid.cell(row, DueDate));
            }
            if (nextOdometer.isEmpty()) {
                nextOdometer = grid.cell(row, DueOdometer);
            } else if (cells.filled(row, DueOdometer)) {
                const std::optional<double> due = cells.number(row, DueOdometer);
                if (!heldOdometerRead || nextOdometer != heldOdometerText) {
                    heldOdometer = readNumber(nextOdometer);
                    heldOdometerText = nextOdometer;
                    heldOdometerRead = true;
                }
                const std::optional<double> &held = heldOdometer;
                if (due && (!held || *held > *due))
                    nextOdometer = calc::general(*due);
            }
        }
        const int dateCol = recurring ? DueDate : Date;
        const int odoCol = recurring ? DueOdometer : Odometer;
        bool dateExpired = false;
        if (cells.filled(row, dateCol)) {
            if (const std::optional<QDate> d = cells.date(row, dateCol)) {
                if (*d == today)
                    ++r.dueToday;
                dateExpired = today > *d;
            }
        }
        if (dateExpired)
            ++r.dateExpired;
        else if (cells.filled(row, odoCol) && (recurring || !cells.zeroText(row, odoCol)))
            if (const std::optional<double> o = cells.number(row, odoCol))
                r.odometers.push_back(*o);
    }
}

// Makestat's tasks kept with the maintenance grid from one run to the
// next, so that a run where only the current odometer moved (a refuelling
// added) does not walk the tasks again. They hold while the grid, today, the
// format settings and the local zone are what they were. The next due texts
// are lowered from what the summary holds when the run starts, so for each
// pair of texts a run started from, the pair it left is kept beside. Only a
// run that reported nothing is kept, so that every unreadable cell is
// reported by a walk as before.
class MakestatKept : public QObject {
public:
    static MakestatKept &of(const GridModel &grid) {
        for (QObject *child : grid.children())
            if (auto *kept = dynamic_cast<MakestatKept *>(child))
                return *kept;
        // State kept for the grid's readers, not part of its records.
        return *new MakestatKept(const_cast<GridModel &>(grid));
    }

    // The tasks, with the summary's next due texts set as the run would
    // leave them; null when they have to be walked.
    const MakestatTasks *find(VehicleSummaryValues &summary, const QDate &today) const {
        if (!holds(today))
            return nullptr;
        for (const Texts &t : texts_)
            if (t.dateBefore == summary.NextDueDate &&
                t.odometerBefore == summary.NextDueOdometer) {
                summary.NextDueDate = t.dateAfter;
                summary.NextDueOdometer = t.odometerAfter;
                return &tasks_;
            }
        return nullptr;
    }

    // Keeps what a run that reported nothing found, from the texts it started with.
    void keep(MakestatTasks &&tasks, const QDate &today, const QString &dateBefore,
              const QString &odometerBefore, const VehicleSummaryValues &summary) {
        if (!holds(today)) {
            texts_.clear();
            tasks_ = std::move(tasks);
            changes_ = grid_.changes();
            format_ = formatSettings().generation();
            today_ = today;
            zone_ = QTimeZone::systemTimeZoneId();
        } else if (texts_.size() >= kTexts) {
            texts_.erase(texts_.begin());
        }
        texts_.push_back(
            {dateBefore, odometerBefore, summary.NextDueDate, summary.NextDueOdometer});
    }

private:
    explicit MakestatKept(GridModel &grid) : QObject(&grid), grid_(grid) {}
    bool holds(const QDate &today) const {
        return !texts_.empty() && changes_ == grid_.changes() &&
               format_ == formatSettings().generation() && today_ == today &&
               zone_ == QTimeZone::systemTimeZoneId();
    }

    // A run mostly starts from what the one before left: a few pairs do.
    static constexpr size_t kTexts = 4;
    struct Texts {
        QString dateBefore, odometerBefore, dateAfter, odometerAfter;
    };
    const GridModel &grid_;
    quint64 changes_ = 0, format_ = 0;
    QDate today_;
    QByteArray zone_;
    std::vector<Texts> texts_; // none: nothing kept
    MakestatTasks tasks_;
};

} // namespace

MakestatResult Makestat(Workspace &ws, ReminderState &state, const QDate &today,
                        Unreadable &unreadable) {
    using namespace MaintenanceCol;
    const GridModel &grid = ws.grid(Module::Maintenance);
    const QString name = gridName(Module::Maintenance);
    const double current = ws.currentOdometer();
    MakestatResult r;
    MakestatKept &kept = MakestatKept::of(grid);
    if (const MakestatTasks *found = kept.find(ws.summary, today)) {
        r.expired = found->expired(current);
        r.dueToday = found->dueToday;
    } else {
        const QString dateBefore = ws.summary.NextDueDate;
        const QString odometerBefore = ws.summary.NextDueOdometer;
        const qsizetype reported = unreadable.items.size();
        MakestatTasks tasks;
        // Row by row when a filled cell does not read, so that it is reported.
        if (const MakestatColumns columns(grid); columns.complete())
            makestatRows(columns, ws, today, tasks, unreadable);
        else
            makestatRows(MakestatCells{grid, name, unreadable}, ws, today, tasks, unreadable);
        r.expired = tasks.expired(current);
        r.dueToday = tasks.dueToday;
        if (unreadable.items.size() == reported)
            kept.keep(std::move(tasks), today, dateBefore, odometerBefore, ws.summary);
    }
    state.set(AlarmFlag::m, r.expired + r.dueToday >= 1);

    const GridModel &fuel = ws.grid(Module::Fuel);
    const double costSum = grid.footerValue(Cost);
    if (!grid.footerUnreadableText(Cost).isEmpty())
        unreadable.addFooter(name, grid, Cost);
    if (fuel.footerValue(FuelCol::Quantity) != 0) {
        const int decimals = costDecimals(unreadable);
        const QString x = calc::fixed(costSum / costDivisor(ws), decimals);
        r.maintenancecost = x + u' ' + settingsIni().readString(Key::Currency) +
                            QStringLiteral(" / ") + settingsIni().readString(Key::Distance);
        ws.summary.MaintenanceCost = x;
        ws.maintenanceCostPerDistance = current != 0 ? costSum / current : 0;
    } else {
        ws.summary.MaintenanceCost = QStringLiteral("0");
        ws.maintenanceCostPerDistance = 0;
    }
    return r;
}

std::vector<DueItem> collectDueItems(const Workspace &ws) {
    std::vector<DueItem> items;
    {
        using namespace MaintenanceCol;
        const GridModel &g = ws.grid(Module::Maintenance);
        for (int row = 0, n = g.rowCount(); row < n; ++row) {
            if (g.checked(row, Done))
                continue;
            const bool recurring = g.checked(row, Recurring);
            items.push_back({QStringLiteral("MAINTENANCE"), g.cell(row, TaskType),
                             g.cell(row, TaskName), g.cell(row, recurring ? DueDate : Date),
                             g.cell(row, recurring ? DueOdometer : Odometer)});
        }
    }
    auto take = [&](Module m, const char *module, int group, int item, int due, int closed) {
        const GridModel &g = ws.grid(m);
        for (int row = 0, n = g.rowCount(); row < n; ++row) {
            if (g.cellView(row, due).isEmpty() || (closed >= 0 && g.checked(row, closed)))
                continue;
            items.push_back({QLatin1String(module), g.cell(row, group), g.cell(row, item),
                             g.cell(row, due), QString()});
        }
    };
    take(Module::Payments, "PAYMENT", PaymentCol::Group, PaymentCol::Item, PaymentCol::Reminder,
         -1);
    take(Module::Drivers, "DRIVER", DriverCol::Name, DriverCol::Address,
         DriverCol::DocumentExpiration, -1);
    take(Module::Parts, "PARTS", PartCol::PartName, PartCol::Vendor, PartCol::Reminder, -1);
    const size_t firstEvent = items.size();
    take(Module::Events, "EVENT", EventCol::Event, EventCol::Date, EventCol::Reminder,
         EventCol::Closed);
    // An event's item is its date and odometer.
    const GridModel &events = ws.grid(Module::Events);
    for (int row = 0, n = events.rowCount(), i = int(firstEvent); row < n; ++row) {
        if (events.cellView(row, EventCol::Reminder).isEmpty() ||
            events.checked(row, EventCol::Closed))
            continue;
        items[size_t(i++)].item = events.cell(row, EventCol::Date) + QStringLiteral(" / ") +
                                  events.cell(row, EventCol::Odometer);
    }
    return items;
}

bool dueItemVisible(const DueItem &item, const DueLimits &limits, Unreadable &unreadable, int row) {
    if (!item.dueDate.isEmpty()) {
        const std::optional<QDateTime> d = formatSettings().parseDateTime(item.dueDate);
        if (!d) {
            unreadable.add(QStringLiteral("duefrm.NextGrid9"), row, item.dueDate);
            return true;
        }
        if (*d < limits.today.addDays(limits.dateBefore + 1).startOfDay())
            return true;
    }
    if (!item.dueOdometer.isEmpty()) {
        const std::optional<double> o = readNumber(item.dueOdometer);
        if (!o) {
            unreadable.add(QStringLiteral("duefrm.NextGrid9"), row, item.dueOdometer);
            return true;
        }
        return *o <= limits.currentOdometer + limits.odometerBefore;
    }
    return false;
}

ReminderColour dueItemColour(const QString &dueDate, const QString &dueOdometer,
                             const DueLimits &limits) {
    ReminderColour colour = ReminderColour::None;
    if (!dueDate.isEmpty())
        if (const std::optional<QDateTime> d = formatSettings().parseDateTime(dueDate))
            colour = dateReminderColour(*d, limits.today, limits.dateBefore);
    if (!dueOdometer.isEmpty() && dueOdometer != u"0")
        if (const std::optional<double> o = readNumber(dueOdometer)) {
            const ReminderColour odo =
                odometerReminderColour(*o, limits.currentOdometer, limits.odometerBefore);
            if (odo != ReminderColour::None)
                colour = odo;
        }
    return colour;
}
