/*
 * Compiles the block script text into a block image. Each line is stripped of its comment, split
 * into tokens and handed to compileLine. compileLine checks the arguments and calls the matching
 * BlockBuilder emitter on one builder shared by all lines, so records follow each other in line
 * order. Every parsing helper reports a problem by throwing ScriptError through error().
 * compileBlockScript catches it, prefixes the 1-based line number and stops at the first bad line.
 * Each emitted RecordMark is kept with its line, and the builder's bytes become the padded image
 * only once every line has compiled.
 */
#include "support/blockscript.h"

#include <QRegularExpression>
#include <stdexcept>

namespace tarsel::test {

namespace {

// Caught only in compileBlockScript, which adds the line number; it does not derive from
// std::exception.
struct ScriptError {
    QString what;
};

[[noreturn]] void error(const QString& what) { throw ScriptError{what}; }

// Splits a line at blanks; double quotes group blanks and are removed.
QStringList tokens(const QString& line) {
    QStringList out;
    QString cur;
    // `any` marks that the current token has begun, so a pair of empty quotes still yields an
    // empty token: a "" b gives a, an empty string and b. Quotes may also sit inside a word: ab"c
    // d" gives abc d.
    bool quoted = false, any = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any) out << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (quoted) error(QStringLiteral("unclosed quote"));
    if (any) out << cur;
    return out;
}

int number(const QString& text, int min, int max) {
    bool ok = false;
    // A 0x or 0X prefix selects base 16 for the rest, so 0x1F gives 31. Plain base-10 parsing
    // would refuse such text, and a bare 0x leaves an empty rest, which fails. Both bounds are
    // inclusive.
    const int v = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                            : text.toInt(&ok, 10);
    if (!ok) error(QStringLiteral("not a number: \"%1\"").arg(text));
    if (v < min || v > max) error(QStringLiteral("%1 is outside %2..%3").arg(v).arg(min).arg(max));
    return v;
}

int time(const QString& text) {
    // #<n> passes a time word as it stands, 0 to 65535, without the even-second check.
    if (text.startsWith(QLatin1Char('#'))) return number(text.mid(1), 0, 65535);
    const QStringList p = text.split(QLatin1Char(':'));
    if (p.size() != 3) error(QStringLiteral("not a time h:m:s: \"%1\"").arg(text));
    const int h = number(p[0], 0, 36), m = number(p[1], 0, 59), s = number(p[2], 0, 59);
    // timeWord keeps 2-second units and rounds odd seconds down, so 12:00:01 would silently encode
    // 12:00:00; refusing it keeps the script's time exactly the encoded one.
    if (s % 2) error(QStringLiteral("the recorder keeps even seconds: \"%1\"").arg(text));
    return timeWord(h, m, s);
}

BlockDate date(const QString& text) {
    const QStringList p = text.split(QLatin1Char('/'));
    if (p.size() != 3) error(QStringLiteral("not a date yyyy/m/d: \"%1\"").arg(text));
    // Only the year is held to 2000 to 2255; month and day take any byte value with no calendar
    // check, so 2024/2/31 and 2024/0/1 pass.
    return BlockDate{number(p[0], 2000, 2255), number(p[1], 0, 255), number(p[2], 0, 255)};
}

ClockValue clock(const QString& dateText, const QString& timeText) {
    const BlockDate d = date(dateText);
    // The clock time is parsed here rather than by time(): each part takes any byte 0 to 255, odd
    // seconds are kept, and no #<word> form is accepted.
    const QStringList t = timeText.split(QLatin1Char(':'));
    if (t.size() != 3) error(QStringLiteral("not a time h:m:s: \"%1\"").arg(timeText));
    return ClockValue{d.year, d.month, d.day, number(t[0], 0, 255), number(t[1], 0, 255),
                      number(t[2], 0, 255)};
}

std::vector<int> numbers(const QStringList& t, int from, int max) {
    std::vector<int> out;
    // Takes every token from `from` to the end, so an empty tail gives an empty list rather than
    // an error.
    for (int i = from; i < t.size(); ++i) out.push_back(number(t[i], 0, max));
    return out;
}

bool onOff(const QString& text) {
    // Only lower-case on and off match.
    if (text == QLatin1String("on")) return true;
    if (text == QLatin1String("off")) return false;
    error(QStringLiteral("expected on or off: \"%1\"").arg(text));
}

void needArgs(const QStringList& t, int count) {
    // Counts the tokens after the command. More than `count` are accepted, so "header 0:00:00
    // 2024/1/1 extra" compiles with the extra token ignored.
    if (t.size() - 1 < count) error(QStringLiteral("%1 needs %2 arguments").arg(t[0]).arg(count));
}

// A probe, input or device name: the recorder's name code carries the
// characters of codes 32 to 95 only (blank, digits, upper-case letters and
// signs), so any other character is refused rather than sent as "?".
QString recorderName(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() < 32 || c.unicode() > 95)
            error(QStringLiteral("name \"%1\": the recorder's name code has no \"%2\" (blank, digits, upper-case "
                                 "letters and signs only)")
                      .arg(name, QString(c)));
    return name;
}

// "key=a:b:c:name" with the name taking the rest (it may hold ":").
QStringList fields(const QString& value, int count) {
    // With count 4, 3:1:on:A:B splits into five parts and gives 3, 1, on and A:B; fewer than four
    // parts is refused.
    QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() < count) error(QStringLiteral("expected %1 fields: \"%2\"").arg(count).arg(value));
    QStringList out = parts.mid(0, count - 1);
    out << parts.mid(count - 1).join(QLatin1Char(':'));
    return out;
}

RecordMark compileLine(BlockBuilder& b, const QStringList& t) {
    // t is never empty, because compileBlockScript skips lines without tokens. Every branch either
    // returns the builder's mark or throws, and the final error() covers commands that match
    // nothing.
    const QString& cmd = t[0];
    if (cmd == QLatin1String("header") || cmd == QLatin1String("status") ||
        cmd == QLatin1String("stamp") || cmd == QLatin1String("power")) {
        // These four records share one layout: only the time and date come from the script, and
        // the builder's defaults fill the remaining words and byte.
        needArgs(t, 2);
        const int tw = time(t[1]);
        const BlockDate d = date(t[2]);
        if (cmd == QLatin1String("header")) return b.header(tw, d);
        if (cmd == QLatin1String("status")) return b.statusWords(tw, d);
        if (cmd == QLatin1String("stamp")) return b.timeStamp(tw, d);
        return b.power(tw, d);
    }
    if (cmd == QLatin1String("statuschange")) {
        needArgs(t, 4);
        return b.statusChange(time(t[1]), date(t[2]), number(t[3], 0, 65535), number(t[4], 0, 65535));
    }
    if (cmd == QLatin1String("mark")) {
        needArgs(t, 1);
        return b.timeMark(time(t[1]));
    }
    if (cmd == QLatin1String("filler")) return b.filler();
    if (cmd == QLatin1String("three")) {
        needArgs(t, 3);
        return b.threeWords(number(t[1], 0, 65535), number(t[2], 0, 65535), number(t[3], 0, 65535));
    }
    if (cmd == QLatin1String("notused")) return b.notUsed();
    if (cmd == QLatin1String("sample")) {
        needArgs(t, 1);
        return b.sample(time(t[1]), numbers(t, 2, 65535));
    }
    if (cmd == QLatin1String("alarm")) {
        // Eleven arguments: the time, the inputs and alarms bytes, then the eight codes read from
        // t[4] to t[11].
        needArgs(t, 11);
        std::array<int, 8> codes{};
        for (int i = 0; i < 8; ++i) codes[size_t(i)] = number(t[4 + i], 0, 255);
        return b.alarmEvent(time(t[1]), number(t[2], 0, 255), number(t[3], 0, 255), codes);
    }
    if (cmd == QLatin1String("clock")) {
        needArgs(t, 4);
        return b.clockChange(clock(t[1], t[2]), clock(t[3], t[4]));
    }
    if (cmd == QLatin1String("param")) {
        // Demands the time and at least one entry.
        needArgs(t, 2);
        // \w also admits hexadecimal such as 0x1A, leaving the real check to number(). Each value
        // is capped at 65279, the top of split255's range, since every number travels as first x
        // 255 + second.
        static const QRegularExpression entry(QStringLiteral("^(\\w+):(\\w+)=(\\w+)/(\\w+)$"));
        std::vector<ParameterEntry> entries;
        for (int i = 2; i < t.size(); ++i) {
            const auto m = entry.match(t[i]);
            if (!m.hasMatch()) error(QStringLiteral("not a parameter entry g:i=old/new: \"%1\"").arg(t[i]));
            entries.push_back(ParameterEntry{number(m.captured(1), 0, 65279), number(m.captured(2), 0, 65279),
                                             number(m.captured(3), 0, 65279), number(m.captured(4), 0, 65279)});
        }
        return b.parameterChange(time(t[1]), entries);
    }
    if (cmd == QLatin1String("cfgend")) {
        needArgs(t, 1);
        return b.configEnd(time(t[1]));
    }
    if (cmd == QLatin1String("probecfg")) {
        needArgs(t, 2);
        std::vector<ProbeSpec> probes;
        QStringList inputs;
        // probe= and input= tokens may be mixed in any order; each goes to its own list, and
        // either list may end up empty.
        for (int i = 3; i < t.size(); ++i) {
            if (t[i].startsWith(QLatin1String("probe="))) {
                const QStringList f = fields(t[i].mid(6), 4);
                // Fields are unit 0 to 31, decimals 0 to 3, on or off, then the name, which may
                // hold colons.
                probes.push_back(ProbeSpec{number(f[0], 0, 31), number(f[1], 0, 3), onOff(f[2]), recorderName(f[3])});
            } else if (t[i].startsWith(QLatin1String("input="))) {
                inputs << recorderName(t[i].mid(6));
            } else {
                error(QStringLiteral("expected probe= or input=: \"%1\"").arg(t[i]));
            }
        }
        return b.probeConfig(time(t[1]), date(t[2]), probeConfigWords(probes, inputs));
    }
    if (cmd == QLatin1String("net1cfg")) {
        needArgs(t, 2);
        std::vector<NetDeviceSpec> devices;
        for (int i = 3; i < t.size(); ++i) {
            if (t[i].startsWith(QLatin1String("device="))) {
                const QStringList f = fields(t[i].mid(7), 4);
                devices.push_back(NetDeviceSpec{number(f[0], 0, 255), number(f[1], 0, 255),
                                                number(f[2], 0, 63), recorderName(f[3]), {}});
            } else if (t[i].startsWith(QLatin1String("probe="))) {
                // A probe= belongs to the latest device=, so each device must be listed before its
                // probes.
                if (devices.empty()) error(QStringLiteral("a probe= before any device="));
                const QStringList f = fields(t[i].mid(6), 3);
                devices.back().probes.push_back(NetProbeSpec{number(f[0], 0, 31), onOff(f[1]), recorderName(f[2])});
            } else {
                error(QStringLiteral("expected device= or probe=: \"%1\"").arg(t[i]));
            }
        }
        return b.net1Config(time(t[1]), date(t[2]), net1ConfigWords(devices));
    }
    if (cmd == QLatin1String("net2cfg")) {
        needArgs(t, 2);
        return b.net2Config(time(t[1]), date(t[2]), numbers(t, 3, 65535));
    }
    if (cmd == QLatin1String("net1alarms")) {
        needArgs(t, 1);
        const std::vector<int> bytes = numbers(t, 2, 255);
        // The builder would take an odd list and write the record one byte short; the script
        // allows whole pairs only.
        if (bytes.size() % 2) error(QStringLiteral("net1alarms needs an even number of bytes"));
        return b.net1Alarms(time(t[1]), bytes);
    }
    if (cmd == QLatin1String("net1samples")) {
        needArgs(t, 1);
        return b.net1Samples(time(t[1]), numbers(t, 2, 65535));
    }
    if (cmd == QLatin1String("end")) return b.endOfData();
    if (cmd == QLatin1String("code")) {
        needArgs(t, 1);
        // Frames any byte as a code with no payload, which lets scripts write codes the decoder
        // does not know.
        return b.code(number(t[1], 0, 255));
    }
    if (cmd == QLatin1String("raw")) {
        needArgs(t, 1);
        RecordMark m;
        // Raw bytes form no record: code -1 says so, `after` stays empty, and start and end
        // bracket the bytes, which go out one at a time without the escape rule.
        m.code = -1;
        m.start = b.pos();
        for (int v : numbers(t, 1, 255)) b.raw({v});
        m.end = b.pos();
        return m;
    }
    error(QStringLiteral("unknown record \"%1\"").arg(cmd));
}

}  // namespace

ScriptResult compileBlockScript(const QString& text) {
    ScriptResult result;
    BlockBuilder builder;
    // A carriage return left by CRLF line ends is whitespace to tokens() and vanishes.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // "#" starts a comment unless it begins a raw time word (#1234).
        for (int h = line.indexOf(QLatin1Char('#')); h >= 0; h = line.indexOf(QLatin1Char('#'), h + 1)) {
            const bool timeWord = (h == 0 || line[h - 1].isSpace()) && h + 1 < line.size() && line[h + 1].isDigit();
            if (!timeWord) {
                line.truncate(h);
                break;
            }
        }
        try {
            const QStringList t = tokens(line);
            if (t.isEmpty()) continue;
            result.records << ScriptRecord{i + 1, compileLine(builder, t)};
        } catch (const ScriptError& e) {
            // On the first error, ok stays false and no image is set, but the records of the
            // earlier lines remain in the result.
            result.error = QStringLiteral("line %1: %2").arg(i + 1).arg(e.what);
            return result;
        }
        // Checked after every line, because image() keeps longer content whole instead of cutting
        // it; exactly 65,536 bytes is still accepted.
        if (builder.pos() > kImageSize) {
            result.error = QStringLiteral("line %1: the block is longer than %2 bytes").arg(i + 1).arg(kImageSize);
            return result;
        }
    }
    // Padding with 0xFF happens only here, after all lines compiled.
    result.image = builder.image();
    result.ok = true;
    return result;
}

}  // namespace tarsel::test
