#pragma once
// The recorder's block image and the primitives that read its record
// stream: framing constants, the escape rule (a data byte 0xFF travels as
// FF 01), words, dates, time words and their texts.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace tarsel::decoder {

// A block image is exactly this many bytes; the walk never looks further.
inline constexpr int kBlockSize = 65536;
// PF key of a decoded row: block number x 100,000 + byte position.
inline constexpr qint64 kPfBlockFactor = 100000;

inline qint64 pfKey(qint64 block, int position) { return block * kPfBlockFactor + position; }

// Thrown by the readers when a read would go past the end of the image.
struct EndOfImage {};

// Day, month and year of a record date as the recorder sends them (the year
// already has 2000 added). Not checked: month 0 is kept as it came.
struct DateParts {
    int day = 0;
    int month = 0;
    int year = 0;
    bool operator==(const DateParts&) const = default;
};

// "yyyy/m/d" without leading zeros (2001/5/7).
QString dateText(const DateParts& d);
// The time text "h:m:s" of w 2-second units since midnight, without leading
// zeros (12750 gives "7:5:0"). A negative w counts as w + 65,536.
QString WordToTime(qint32 w);
// The date whose day, month and year - 2000 are the hexadecimal pairs at
// characters 1-2, 3-4 and 5-6 of `text`; an invalid QDate when the text is
// too short, not hexadecimal or names no date.
QDate HexToDate(const QString& text);
// The date-time of a record date and time word, or nullopt when either is
// missing or they name no possible instant (month 0, 24 h or more ...).
std::optional<QDateTime> recordDateTime(const std::optional<DateParts>& date,
                                        const std::optional<int>& timeWord);

// Reads the fields of one block image at a shared position.
class BlockReader {
public:
    // `image` must hold kBlockSize bytes (the caller cuts or refuses others).
    explicit BlockReader(const QByteArray& image);

    int pos() const { return pos_; }
    // The raw byte at `p`; EndOfImage beyond the image.
    int rawAt(int p) const {
        if (p < 0 || p >= kBlockSize) throw EndOfImage{};
        return data_[p];
    }
    // The next raw byte, no escape rule (framing reads).
    int rawNext() { return rawAt(pos_++); }

    // The next decoded byte. 0xFF is always followed by one more byte that
    // is consumed: 01 for a proper escape; any other byte is a broken pair,
    // reported through `onBrokenEscape` with the position after the 0xFF,
    // and still read as 0xFF.
    int ReadByte() {
        const int b = rawAt(pos_++);
        if (b == 0xFF) {
            const int next = rawAt(pos_);
            if (next != 0x01 && onBrokenEscape) onBrokenEscape(pos_);
            ++pos_;
        }
        return b;
    }
    // Two decoded bytes, big-endian: 0 to 65,535.
    int ReadWord() {
        const int hi = ReadByte();
        return hi * 256 + ReadByte();
    }
    // Three decoded bytes: day, month, year - 2000.
    DateParts ReadDate();

    std::function<void(int pos)> onBrokenEscape;

private:
    const unsigned char* data_;
    int pos_ = 0;
};

}  // namespace tarsel::decoder
