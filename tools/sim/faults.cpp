/*
 * Turns the text form of a fault into a Fault, prints it back, and decides for each request
 * whether a fault hits it. kKinds maps every FaultKind to its keyword; faultKindName and
 * parseFault both read it, so a printed name parses back to the same kind. take keeps its counters
 * inside the Fault itself, so skip and times work only if the same object is asked once per
 * request.
 */
#include "sim/faults.h"

#include <QStringList>
#include <array>
#include <utility>

namespace tarsel::sim {
namespace {

const std::array<std::pair<FaultKind, const char*>, 11> kKinds{{
    {FaultKind::NoReply, "noreply"},
    {FaultKind::BadCrc, "badcrc"},
    {FaultKind::Short, "short"},
    {FaultKind::Exception, "exception"},
    {FaultKind::OverLong, "overlong"},
    {FaultKind::Split, "split"},
    {FaultKind::Late, "late"},
    {FaultKind::Unsolicited, "unsolicited"},
    {FaultKind::OtherAddress, "otheraddress"},
    {FaultKind::RefuseWrite, "refusewrite"},
    {FaultKind::Drop, "drop"},
}};

}  // namespace

bool Fault::take(const QString& operation, int requestNumber) {
    // A request number above 0 matches by number alone and ignores op. Otherwise "*" matches any
    // operation and any other op must equal the name, ignoring case.
    if (request > 0 ? requestNumber != request : (op != QLatin1String("*") && op.compare(operation, Qt::CaseInsensitive)))
        return false;
    ++seen;
    // With skip=1 times=2, the first match passes, the second and third are hit, and the fourth
    // fails because hits has reached times.
    if (seen <= skip) return false;
    if (times >= 0 && hits >= times) return false;
    ++hits;
    return true;
}

QString faultKindName(FaultKind kind) {
    for (const auto& [k, name] : kKinds)
        if (k == kind) return QString::fromLatin1(name);
    // A kind missing from kKinds gives an empty string.
    return QString();
}

std::optional<Fault> parseFault(const QString& text, QString* error) {
    // simplified collapses runs of whitespace, so extra spaces between settings are harmless.
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto fail = [error](const QString& why) -> std::optional<Fault> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (words.isEmpty()) return fail(QStringLiteral("empty fault"));
    Fault f;
    bool known = false;
    for (const auto& [k, name] : kKinds)
        if (words[0].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            f.kind = k;
            known = true;
        }
    if (!known) return fail(QStringLiteral("unknown fault kind \"%1\"").arg(words[0]));
    for (qsizetype i = 1; i < words.size(); ++i) {
        // A word without '=' has itself as the key and an empty value; for any key but op, that
        // fails as a bad value.
        const QString key = words[i].section(QLatin1Char('='), 0, 0).toLower();
        const QString value = words[i].section(QLatin1Char('='), 1);
        if (key == QLatin1String("op")) {
            f.op = value;
            continue;
        }
        bool ok = false;
        // Only value is read as hexadecimal, so "value=1F" gives 31 while "delay=1F" is refused.
        // Negative numbers are refused, so the -1 defaults cannot be typed in.
        const int number = value.toInt(&ok, key == QLatin1String("value") ? 16 : 10);
        if (!ok || number < 0) return fail(QStringLiteral("bad value in \"%1\"").arg(words[i]));
        if (key == QLatin1String("request")) f.request = number;
        else if (key == QLatin1String("skip")) f.skip = number;
        else if (key == QLatin1String("times")) f.times = number;
        else if (key == QLatin1String("delay")) f.delayMs = number;
        else if (key == QLatin1String("bytes")) f.bytes = number;
        else if (key == QLatin1String("value") && number <= 0xFF) f.value = number;
        else return fail(QStringLiteral("unknown fault setting \"%1\"").arg(words[i]));
    }
    return f;
}

// Prints the same text form that parseFault reads. It always gives op or request, leaves out
// settings still at their defaults, and writes value as two uppercase hex digits (4 gives "04").
// The counters are not printed.
QString describe(const Fault& f) {
    QString s = faultKindName(f.kind);
    if (f.request > 0) s += QStringLiteral(" request=%1").arg(f.request);
    else s += QStringLiteral(" op=") + f.op;
    if (f.skip) s += QStringLiteral(" skip=%1").arg(f.skip);
    if (f.times >= 0) s += QStringLiteral(" times=%1").arg(f.times);
    if (f.delayMs) s += QStringLiteral(" delay=%1").arg(f.delayMs);
    if (f.bytes >= 0) s += QStringLiteral(" bytes=%1").arg(f.bytes);
    if (f.value >= 0) s += QStringLiteral(" value=") + QString::number(f.value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return s;
}

}  // namespace tarsel::sim
