#include "acquisition/decoder/blockwalk.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "shell/language.h"

#include <QCoreApplication>

namespace tarsel::decoder {

namespace {
// How often the walk lets queued user-interface events run.
constexpr qint64 kEventsEveryMs = 20;

QString hexCode(int code, int width) {
    return QStringLiteral("%1").arg(code, width, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

BlockWalk::BlockWalk(PlantState& state, const DecodeOptions& options, DecodeResult& result)
    : state_(state), options_(options), result_(result) {}

void BlockWalk::report(const QString& text, Box box, const QString& title) {
    result_.reports << text;
    if (options_.automatic) {
        logAutomaticError(text);
        return;
    }
    if (box == Box::Program)
        myMsg(text, 1, title);
    else
        platformMessage(text, title);
}

void BlockWalk::letEventsRun() {
    if (!QCoreApplication::instance()) return;
    const qint64 t = monotonicMs();
    if (t - lastEventsMs_ < kEventsEveryMs) return;
    lastEventsMs_ = t;
    QCoreApplication::processEvents();
}

[[noreturn]] void BlockWalk::fail(const QString& description) { throw RecordError{description}; }

std::optional<QDateTime> BlockWalk::currentDateTime() const {
    return recordDateTime(state_.recDate, state_.recTime);
}

QString BlockWalk::currentDateTimeText() const {
    const QString date = state_.recDate ? dateText(*state_.recDate) : QString();
    const QString time = state_.recTime ? WordToTime(*state_.recTime) : QString();
    return date + QLatin1Char(' ') + time;
}

void BlockWalk::readCurrentTime() { state_.recTime = reader_->ReadWord(); }
void BlockWalk::readCurrentDate() { state_.recDate = reader_->ReadDate(); }

void BlockWalk::walk(const QByteArray& image) {
    BlockReader reader(image);
    reader_ = &reader;
    reader.onBrokenEscape = [this](int p) {
        if (!options_.quiet)
            report(QStringLiteral("Wrong Data Structure \r\nPos:%1").arg(p), Box::Program,
                   QStringLiteral("Error"));
    };
    bool resync = true;
    bool end = false;
    try {
        while (!end && reader.pos() < kBlockSize) {
            int b1 = 0, b2 = 0;
            // Framing read: the first record is found by its header FF F1;
            // bytes before it are passed over silently.
            if (resync) {
                while (!(b1 == 0xFF && b2 == 0xF1) && !end) {
                    b1 = b2;
                    b2 = reader.rawNext();
                    if (reader.pos() >= kBlockSize) end = true;
                }
                resync = false;
            } else {
                b1 = reader.rawNext();
                b2 = reader.rawNext();
            }
            // Slide to the next 0xFF that does not start an escape pair.
            while ((b1 != 0xFF || b2 == 0x01) && !end) {
                b1 = b2;
                if (skipCount_++ == 0) skipStart_ = reader.pos();
                b2 = reader.rawNext();
            }
            reportSkipped();
            if (end) break;
            letEventsRun();
            if (b2 == 0x00 || b2 == 0xFF) {
                ++result_.counts.records;
                break;  // end of data (erased storage reads FF FF)
            }
            dispatch(b2);
        }
    } catch (const EndOfImage&) {
        // The image ended inside a record (reported by the dispatch) or
        // while sliding to the next one: the walk ends with what was
        // decoded before.
        reportSkipped();
    }
    reader_ = nullptr;
}

void BlockWalk::reportSkipped() {
    if (skipCount_ == 0) return;
    result_.counts.skippedBytes += skipCount_;
    if (!options_.quiet) {
        QString text = QStringLiteral("Not spected value pos: %1").arg(skipStart_);
        if (skipCount_ > 1)
            text += QLatin1Char(' ') + Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("301")) +
                    QLatin1Char(' ') + QString::number(skipCount_);
        report(text, Box::Program, QStringLiteral("Error"));
    }
    skipCount_ = 0;
}

void BlockWalk::dispatch(int code) {
    recCode_ = code;
    ++result_.counts.records;
    try {
        switch (code) {
        case 0xDC:  // filler
            reader_->ReadByte();
            reader_->ReadByte();
            break;
        case 0xE6: ReadClockChange(); break;
        case 0xE7: ReadParameters(); break;
        case 0xE9: ReadConfigEnd(); break;
        case 0xEA: ReadProbeConfig(); break;
        case 0xEB: ReadNet1Config(); break;
        case 0xEC: ReadNet2Config(); break;
        case 0xED: ReadNet1Alarms(); break;
        case 0xEF: ReadNet1Samples(); break;
        case 0xF1:  // block header
        case 0xF2:  // status words
        case 0xF7:  // time stamp
            readTimeDateRecord();
            break;
        case 0xF3: ReadSystemEventF3(); break;
        case 0xF8: ReadPowerEvent(); break;
        case 0xFA: ReadSample(); break;
        case 0xFB: ReadAlarmEvent(); break;
        case 0xFC:  // three words, not used
            reader_->ReadWord();
            reader_->ReadWord();
            reader_->ReadWord();
            break;
        case 0xFD: CommandNotUsed(QStringLiteral("FD")); break;
        case 0xFE:  // time mark
            readCurrentTime();
            reader_->ReadByte();
            break;
        default: unexpectedCode(code); break;
        }
    } catch (const RecordError& e) {
        recordErrorReport(e.description);
    } catch (const EndOfImage&) {
        // The record runs past the end of the image: reported like any
        // failure inside a record, and the walk ends there.
        recordErrorReport(QStringLiteral("Input past end of file: the record runs past the end of the block"));
        throw;
    }
}

void BlockWalk::readTimeDateRecord() {
    readCurrentTime();
    readCurrentDate();
    reader_->ReadWord();
    reader_->ReadWord();
    reader_->ReadByte();
}

void BlockWalk::unexpectedCode(int code) {
    // Skipped like the quiet setting does; the block's other records are
    // still decoded and stored.
    ++result_.counts.unknownCodes;
    if (options_.quiet) return;
    report(QStringLiteral("Code not expected: ") + QString::number(code, 16).toUpper(), Box::Platform);
}

void BlockWalk::CommandNotUsed(const QString& text) {
    report(QStringLiteral("Command not used: ") + text, Box::Platform);
}

void BlockWalk::recordErrorReport(const QString& description) {
    ++result_.counts.recordErrors;
    report(QStringLiteral("Command <%1>\r\n%2\r\nBytes analyzed:%3")
               .arg(hexCode(recCode_, 2), description)
               .arg(std::min(reader_->pos(), kBlockSize)),
           Box::Platform);
}

qint32 Minus128(qint32 x) { return x - 128; }

}  // namespace tarsel::decoder
