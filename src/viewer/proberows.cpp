/*
 * Builds the probe selector's rows from the recorder's configuration database, with the helpers
 * that place rows, derive file tags and report rows left out. CalcularSondas takes a draft of the
 * state's list, and buildRecorderRows clears it, opens the configuration read-only, picks a date
 * and reads three tables in a fixed order into consecutive row indexes. The draft then goes back
 * to the state through setRebuilt. Rows are hidden and reused rather than removed, so indexes stay
 * put, and placeRow stacks each row under the previous one. Rows left out gather in a BuildReport,
 * which reportSkipped shows once for each distinct list.
 */
#include "viewer/proberows.h"

#include "platform/messages.h"
#include "shell/language.h"
#include "viewer/configperiods.h"

#include <QRegularExpression>
#include <cmath>

namespace tarsel::viewer {

// The comparison is exact and case-sensitive, so "d", " D" and an empty text all give "A".
QString DameTipo(const QString& typeText) {
    return typeText == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("A");
}

quint32 recorderTypeColour(const QString& typeText) {
    // Only the exact text "D" comes out red; every other text, the empty one included, is blue.
    return DameTipo(typeText) == QLatin1String("A") ? kTypeBlue : kTypeRed;
}

quint32 unitTypeColour(const QString& unit) { return unit == QLatin1String("C") ? kTypeBlue : kTypeRed; }

// Fields not set here keep the ProbeRow defaults.
ProbeRow designRow() {
    ProbeRow r;
    r.caption = QStringLiteral("---");
    r.unit = QStringLiteral("-");
    r.topMm = kRowTopMm;
    return r;
}

ProbeRow& placeRow(ProbeDraft& d, int k) {
    // Missing indexes are filled with hidden design rows. For example, k = 3 with one row appends
    // rows 1 to 3, all hidden, and only row 3 is then shown.
    while (int(d.rows.size()) <= k) {
        ProbeRow r = designRow();
        r.visible = false;
        d.rows.push_back(r);
    }
    ProbeRow& row = d.rows[size_t(k)];
    // Each row's top is the previous row's top plus the name height plus 1 mm. Rows placed in
    // order 0, 1, 2 give row 2 a top of row 0's top + 2 × (kNameHeightMm + 1). Row 0 keeps
    // whatever top it already has.
    if (k > 0) row.topMm = d.rows[size_t(k - 1)].topMm + kNameHeightMm + kRowGapMm;
    row.visible = true;
    row.visibilityFlag = false;
    // A reused row keeps no other list's place to read from.
    row.source.clear();
    // The column is cleared with the source for the same reason.
    row.column.clear();
    return row;
}

// Row 0 is created only when missing and is otherwise left as it is. Tags, units and tops of the
// higher rows survive until placeRow and fillRow overwrite them. The count restarts at 0 and grows
// only as rows are filled.
void clearRows(ProbeDraft& d) {
    if (d.rows.empty()) d.rows.push_back(designRow());
    for (std::size_t i = 1; i < d.rows.size(); ++i) {
        ProbeRow& r = d.rows[i];
        r.visible = false;
        r.caption.clear();
        r.colour = kWhite;
    }
    d.count = 0;
}

// The pattern allows surrounding blanks and 1 to 15 digits, so the value always fits a qint64.
// Signs, decimals and empty text give nullopt; " 007 " gives 7.
std::optional<qint64> storedNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral(R"(^\s*\d{1,15}\s*$)"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    return text.trimmed().toLongLong();
}

QString deviceTag(qint64 address, qint64 probe) {
    // The address is left-padded with "000" and its last three characters are kept: address 5 with
    // probe 2 gives "device005-2", and 1234 gives "device234-…".
    return QStringLiteral("device") + (QStringLiteral("000") + QString::number(address)).right(3) +
           QLatin1Char('-') + QString::number(probe);
}

QString deviceTooltip(qint64 address, qint64 probe) {
    // Integer division and remainder by 16: an address of 18 gives "1:2".
    return QStringLiteral("%1:%2 Probe%3").arg(address / 16).arg(address % 16).arg(probe);
}

bool isFileTag(const QString& tag) {
    // An empty tag fails, which is how readBlock drops rows whose numbers did not parse. The "(*)"
    // prefix is accepted only before "probe".
    static const QRegularExpression re(QStringLiteral(R"(^(?:(?:\(\*\))?probe\d+|digit\d+|device\d{3}-\d+)$)"));
    return re.match(tag).hasMatch();
}

QString tagFileName(const QString& tag) {
    // A derived row reads its parent probe's file: "(*)probe3" gives "probe3".
    return tag.startsWith(QLatin1String("(*)")) ? tag.mid(3) : tag;
}

void reportSkipped(const BuildReport& report) {
    if (report.skipped.isEmpty()) return;
    // However long the list, the box stays on the screen: its text scrolls.
    myMsg(Translate(QStringLiteral("GRAPHIC"), QStringLiteral("330")) + QLatin1Char('\n') +
              report.skipped.join(QLatin1Char('\n')),
          64, QString());
}

void reportSkipped(const BuildReport& report, GraphState& s) {
    // The whole list is compared, order included. An empty report still overwrites leftOutTold, so
    // an earlier list that comes back later is shown again.
    if (report.skipped == s.leftOutTold) return;
    s.leftOutTold = report.skipped;
    reportSkipped(report);
}

namespace {

// The columns the recorder builder reads, by name (case-insensitive).
struct ConfigColumns {
    // -1 marks a column that is absent; text() returns an empty string for it.
    int nombre = -1, numsonda = -1, tipo = -1, direccion = -1;
    explicit ConfigColumns(SQLite::Statement& st) {
        for (int c = 0; c < st.getColumnCount(); ++c) {
            const QString n = QString::fromUtf8(st.getColumnName(c)).toLower();
            int* slot = n == "nombre" ? &nombre : n == "numsonda" ? &numsonda : n == "tipo" ? &tipo
                      : n == "direccion" ? &direccion : nullptr;
            // When names repeat, the first column with that name wins.
            if (slot && *slot < 0) *slot = c;
        }
    }
};

// Integers come back as decimal text, so storedNumber reads integer and text columns alike. NULL
// and absent columns give an empty string.
QString text(SQLite::Statement& st, int col) {
    if (col < 0) return QString();
    const SQLite::Column c = st.getColumn(col);
    if (c.isNull()) return QString();
    if (c.isInteger()) return QString::number(c.getInt64());
    return QString::fromUtf8(c.getText(""));
}

// The values index kSql, so their order must match that array.
enum class Block { Analog, Digital, Device };

// The unit also sets the colour: "D" is red and any other unit is blue. laneTag is emptied so a
// reused row carries no old lane.
void fillRow(ProbeDraft& d, int k, const QString& caption, const QString& tag, const QString& tooltip,
             const QString& unit) {
    ProbeRow& row = placeRow(d, k);
    row.caption = caption;
    row.tag = tag;
    row.tooltip = tooltip;
    row.unit = unit;
    row.unitColour = recorderTypeColour(unit);
    row.laneTag.clear();
}

void readBlock(GraphState& s, ProbeDraft& d, db::Database& config, Block block, const QString& date, int& k,
               BuildReport& report, const ProbeListHooks& hooks) {
    // The analog and device tables keep only rows whose activo is nonzero, while the digital table
    // gives every row. Ordering by rowid keeps the stored order.
    static const char* kSql[] = {
        "SELECT * FROM config_net0_A WHERE fecha = ? AND activo <> 0 ORDER BY rowid",
        "SELECT * FROM config_net0_D WHERE fecha = ? ORDER BY rowid",
        "SELECT * FROM config_net1_A WHERE fecha = ? AND activo <> 0 ORDER BY rowid",
    };
    // Rows filled before a failure stay in the draft, and k keeps counting from them.
    try {
        SQLite::Statement st(config.sql(), kSql[int(block)]);
        st.bind(1, date.toStdString());
        const ConfigColumns col(st);
        // k is shared across the three blocks, so a block that reaches kMaxProbeRows leaves no
        // room for the blocks after it.
        while (st.executeStep() && k < kMaxProbeRows) {
            const QString name = text(st, col.nombre);
            const QString numText = text(st, col.numsonda);
            const QString unit = text(st, col.tipo);
            const auto n = storedNumber(numText);
            QString tag, tooltip;
            if (block == Block::Device) {
                const auto address = storedNumber(text(st, col.direccion));
                if (n && address) {
                    tag = deviceTag(*address, *n);
                    tooltip = deviceTooltip(*address, *n);
                }
            } else if (n) {
                tag = (block == Block::Analog ? QStringLiteral("probe") : QStringLiteral("digit")) +
                      QString::number(*n);
            }
            // A row with no usable number keeps an empty tag, which fails here. It is reported as
            // "name (number text)" and takes no index.
            if (!isFileTag(tag)) {
                report.skipped << QStringLiteral("%1 (%2)").arg(name, numText);
                continue;
            }
            fillRow(d, k, name, tag, tooltip, unit);
            // The hook runs only for the analog row at index 0, and only while a quick selection
            // is set.
            if (block == Block::Analog && k == 0 && !s.period.quickSelText().isEmpty() && hooks.firstAnalogRow)
                hooks.firstAnalogRow(s, tag);
            ++k;
            ++d.count;
            // A "Bar" probe gets a derived row at the next index, with unit "C" and no tooltip. It
            // is added only when room remains, so a "Bar" row in the last slot gets none.
            if (block == Block::Analog && unit == QLatin1String("Bar") && k < kMaxProbeRows) {
                fillRow(d, k, QStringLiteral("(*)") + name, QStringLiteral("(*)") + tag, QString(),
                        QStringLiteral("C"));
                ++k;
                ++d.count;
            }
        }
    } catch (const std::exception&) {
        // A block that can't be read adds no rows; the build goes on.
        report.ok = false;
    }
}

}  // namespace

namespace {

// The draft is cleared before anything is read, so a configuration that cannot be opened leaves an
// empty list and ok set to false.
BuildReport buildRecorderRows(GraphState& s, ProbeDraft& d, const ProbeSources& src, const ProbeListHooks& hooks) {
    BuildReport report;
    clearRows(d);
    db::Database config(src.configPath(), db::Database::ReadOnly);
    if (!config.ok()) {
        report.ok = false;
        return report;
    }
    QString date;
    // A date in the chosen entry wins; otherwise the newest date in the analog table is used.
    if (const auto chosen = parseSlashDate(s.configPeriods.chosen())) {
        date = db::formatDate(*chosen);
    } else {
        const QStringList newest = config.texts("SELECT max(fecha) FROM config_net0_A");
        // An empty table gives no date: the list stays empty and ok stays true.
        if (newest.isEmpty() || newest[0].isEmpty()) return report;
        date = newest[0];
    }
    int k = 0;
    readBlock(s, d, config, Block::Analog, date, k, report, hooks);
    readBlock(s, d, config, Block::Digital, date, k, report, hooks);
    readBlock(s, d, config, Block::Device, date, k, report, hooks);
    return report;
}

}  // namespace

// The state's list changes once, through setRebuilt, and it receives the cleared draft even when
// the build fails.
BuildReport CalcularSondas(GraphState& s, const ProbeSources& src, const ProbeListHooks& hooks) {
    ProbeDraft d = s.probes.draft();
    const BuildReport report = buildRecorderRows(s, d, src, hooks);
    s.probes.setRebuilt(std::move(d));
    return report;
}

}  // namespace tarsel::viewer
