// Device services: identity, clock and variables, parameters, calibration,
// block map and the firmware upgrade, against the recorder at <port>
// (a COM port number or host:port) and <address> (gAddr form, default D2).
#include "command.h"

#include "devicelink/operations.h"
#include "devicelink/services/blockmap.h"
#include "devicelink/services/calibration.h"
#include "devicelink/services/firmware.h"
#include "devicelink/services/identity.h"
#include "devicelink/services/numbertext.h"
#include "devicelink/services/parameters.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "shell/context.h"

#include <QLocale>
#include <array>
#include <optional>

using namespace tarselctl;

namespace {

// Exit code 2 marks an argument the command won't take; 1 is kept for a link or a device that
// failed.
int refused(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return 2;
}

// Trims the text and accepts a whole number only inside min to max, both ends included: "  255 "
// gives 255, while "256" or "x" give no value.
std::optional<int> number(const QString& text, int min, int max) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < min || v > max) return std::nullopt;
    return v;
}

// Loads the context and sets the link to <port> [address]; the exit code
// after a message when it can't: 1 when config.ini can't be read (its
// defaults would send the requests over another link: nothing is sent),
// 2 when the address is not one or two hexadecimal digits; 0 when set.
int useLink(const QStringList& a, int addressIndex) {
    // With no address argument the default D2 is used; the text is uppercased first, so "d2" and
    // "D2" are the same address.
    const QString address = a.size() > addressIndex ? a[addressIndex].toUpper() : QStringLiteral("D2");
    // The address is checked before the settings are loaded, so a bad address is refused even when
    // config.ini can't be read.
    if (!tarsel::addressByte(address) || address.size() > 2) {
        err() << "refused: address " << address << " (one or two hexadecimal digits, e.g. D2)" << Qt::endl;
        return 2;
    }
    if (!loadSettings()) return 1;
    tarsel::AppContext& c = tarsel::ctx();
    // The port text is stored as given; its form (a COM number or host:port) isn't checked here.
    c.gPort = a[0];
    c.gAddr = address;
    return 0;
}

// A zero date, as the clock read gives when it fails, prints as "none" instead of a formatted
// date.
QString clockText(const QDateTime& dt) {
    return tarsel::isZeroDateTime(dt) ? QStringLiteral("none") : tarsel::db::formatDate(dt);
}

// The C locale makes every number printed or parsed here use a decimal point, whatever the
// system's language.
const QLocale kC = QLocale::c();

static Registrar devinfo(
    "devinfo", "devinfo <port> [address] - serial, clock, versions, ring and font variables, write position",
    [](const QStringList& a) {
        // The address is optional here, so one or two arguments are taken.
        if (a.isEmpty() || a.size() > 2) return usage("devinfo <port> [address]");
        if (const int code = useLink(a, 1)) return code;
        QString v1, v2, serial;
        tarsel::GetSerialNumber(v1, v2, serial);
        const QDateTime clock = tarsel::GetTarselTime();
        const bool vars = tarsel::ReadDeviceVariables();
        const auto& c = tarsel::ctx();
        out() << "serial=" << serial << "\n"
              << "version1=" << v1 << "\n"
              << "version2=" << v2 << "\n"
              << "clock=" << clockText(clock) << "\n"
              << "variables=" << (vars ? "ok" : "incomplete") << "\n"
              << "FBS=" << c.gFBS << "\nFBE=" << c.gFBE << "\nFBB=" << c.gFBB << "\n"
              << "L3=" << c.gDeviceL3 << "\nL4=" << c.gDeviceL4 << "\n"
              << "block=" << tarsel::getCurrentPF(QStringLiteral("BLOCK")) << "\n"
              << "PF=" << tarsel::getCurrentPF(QStringLiteral("PF")) << "\n";
        // Everything read is printed first; the exit code is 1 when the serial is empty, the clock
        // is zero or the variables are incomplete.
        return serial.isEmpty() || tarsel::isZeroDateTime(clock) || !vars ? 1 : 0;
    });

static Registrar readvar("readvar", "readvar <port> <address> <name> - one named variable (999999: no answer)",
                         [](const QStringList& a) {
                             if (a.size() != 3) return usage("readvar <port> <address> <name>");
                             if (const int code = useLink(a, 1)) return code;
                             const float v = tarsel::ReadTXTParam(a[2]);
                             out() << tarsel::singleText(v, kC) << "\n";
                             // The value is printed even when it is the no-answer marker, and the
                             // exit code tells the two apart.
                             return v == tarsel::kNoTextVariable ? 1 : 0;
                         });

static Registrar getparam(
    "getparam", "getparam <port> <address> <table> <parameter> - value, name and words (-99999: not read)",
    [](const QStringList& a) {
        if (a.size() != 4) return usage("getparam <port> <address> <table> <parameter>");
        // Table and parameter are checked before useLink, so bad numbers are refused before
        // config.ini is read.
        const auto table = number(a[2], 0, 255), parameter = number(a[3], 0, 255);
        if (!table || !parameter) return refused("table and parameter are numbers 0 to 255");
        if (const int code = useLink(a, 1)) return code;
        QString name;
        int word1 = 0, word2 = 0;
        const float v = tarsel::GetParameter(a[1], *table, *parameter, &name, &word1, &word2);
        out() << "value=" << tarsel::singleText(v, kC) << "\n";
        // When the parameter isn't read, only its value line is printed.
        if (v == tarsel::kNoParameter) return 1;
        out() << "name=" << name << "\nword1=" << word1 << "\nword2=" << word2 << "\n";
        return 0;
    });

static Registrar setparam(
    "setparam", "setparam <port> <address> <table> <parameter> <raw 0-65535> - writes one parameter",
    [](const QStringList& a) {
        if (a.size() != 5) return usage("setparam <port> <address> <table> <parameter> <raw>");
        // All three numbers are parsed before any is tested; the table and parameter message comes
        // before the raw one.
        const auto table = number(a[2], 0, 255), parameter = number(a[3], 0, 255), raw = number(a[4], 0, 65535);
        if (!table || !parameter) return refused("table and parameter are numbers 0 to 255");
        if (!raw) return refused("raw value " + a[4] + " (0 to 65535)");
        if (const int code = useLink(a, 1)) return code;
        // Each outcome has its own line and exit code: a recorder's refusal or silence exits 1,
        // while a value the write rejects as out of range exits 2 like any refused argument.
        switch (tarsel::writeParameter(*table, *parameter, *raw)) {
        case tarsel::ParameterWrite::Accepted: out() << "accepted\n"; return 0;
        case tarsel::ParameterWrite::Refused: out() << "refused by the recorder\n"; return 1;
        case tarsel::ParameterWrite::NoAnswer: out() << "no answer\n"; return 1;
        case tarsel::ParameterWrite::OutOfRange: return refused("raw value");
        }
        // Reached only if writeParameter returns a value none of the cases above names.
        return 1;
    });

static Registrar calread("calread", "calread <port> [address] - the eight probe calibration offsets",
                         [](const QStringList& a) {
                             if (a.isEmpty() || a.size() > 2) return usage("calread <port> [address]");
                             if (const int code = useLink(a, 1)) return code;
                             const tarsel::CalibrationRead r = tarsel::readCalibration();
                             // All eight offsets are printed even when the read is incomplete; the
                             // exit code alone tells of a missing value.
                             for (int i = 0; i < tarsel::kCalibrationProbes; ++i)
                                 out() << tarsel::calibrationCaption(i) << "=" << tarsel::singleText(r.values[i], kC)
                                       << "\n";
                             return r.complete ? 0 : 1;
                         });

static Registrar calwrite(
    "calwrite", "calwrite <port> <address> <offset1> ... <offset8> - writes the calibration offsets",
    [](const QStringList& a) {
        // Here the address can't be left out: the offsets start at the third argument, so exactly
        // ten arguments are needed.
        if (a.size() != 2 + tarsel::kCalibrationProbes) return usage("calwrite <port> <address> <offset1> ... <offset8>");
        if (const int code = useLink(a, 1)) return code;
        std::array<QString, tarsel::kCalibrationProbes> boxes;
        // The offsets go on as raw texts; writeCalibration parses them with the C locale, so "1.5"
        // is read with a decimal point.
        for (int i = 0; i < tarsel::kCalibrationProbes; ++i) boxes[i] = a[2 + i];
        const tarsel::CalibrationWriteReport report = tarsel::writeCalibration(boxes, kC);
        out() << report.message() << "\n";
        return report.allWritten() ? 0 : 1;
    });

static Registrar blockmap("blockmap", "blockmap <port> [address] - ring summary and one line per block",
                          [](const QStringList& a) {
                              if (a.isEmpty() || a.size() > 2) return usage("blockmap <port> [address]");
                              if (const int code = useLink(a, 1)) return code;
                              QStringList missing;
                              // On failure there is no ring, and the names of the variables that
                              // got no answer are left in `missing`.
                              const auto ring = tarsel::readRingVariables(&missing);
                              if (!ring) {
                                  out() << "not answered: " << missing.join(", ") << "\n";
                                  return 1;
                              }
                              out() << tarsel::ringSummary(*ring, kC);
                              tarsel::scanBlockMap(
                                  *ring,
                                  [](int, const tarsel::BlockState& s) {
                                      out() << (s.full ? "FULL  " : "EMPTY ") << s.tooltip << "\n";
                                      return true;
                                  },
                                  kC);
                              return 0;
                          });

// Prints the sequence's label texts as they change.
class PrintView : public tarsel::UpgradeView {
public:
    void setInfo(const QString& t) override { out() << "info: " << t << Qt::endl; }
    void setInfo2(const QString& t) override { out() << "info2: " << t << Qt::endl; }
    // Position and progress are ignored, so only the label texts and the result show on the
    // output.
    void setPosition(int, int) override {}
    void setProgress(double) override {}
    void setResult(bool ok, const QString& t) override { out() << (ok ? "result: " : "failed: ") << t << Qt::endl; }
};

// Prints every box; the upgrade's confirmation is answered Yes only when
// --yes was given.
class UpgradePresenter : public tarsel::MessagePresenter {
public:
    explicit UpgradePresenter(bool yes) : yes_(yes) {}
    int message(const QString& text, int style, const QString& title) override {
        out() << "[" << title << "] " << text << Qt::endl;
        // Only a box of style 36 gets the --yes answer; every other box is answered Ok.
        if (style != 36) return tarsel::kAnswerOk;
        if (!yes_) out() << "not confirmed: run again with --yes to upgrade" << Qt::endl;
        return yes_ ? tarsel::kAnswerYes : tarsel::kAnswerNo;
    }
    QString input(const QString& text, const QString& title) override {
        out() << "[" << title << "] " << text << Qt::endl;
        return QString();
    }
    // A choice is printed like an input box and answered with an empty text.
    QString choice(const QString& text, const QString& title, const QStringList&) override { return input(text, title); }

private:
    bool yes_;
};

static Registrar upgrade(
    "upgrade",
    "upgrade <port> [address] [--yes] - firmware upgrade from upgrade/*.bin (only with config.ini "
    "allowupgrade=1); lists the files and writes them only with --yes",
    [](QStringList a) {
        // Every --yes is removed wherever it stands, so the flag may come before or after the
        // port, and the rest is then read as port and address.
        const bool yes = a.removeAll(QStringLiteral("--yes")) > 0;
        if (a.isEmpty() || a.size() > 2) return usage("upgrade <port> [address] [--yes]");
        if (const int code = useLink(a, 1)) return code;
        // This check comes after useLink, which loads the settings.
        if (!tarsel::upgradeAllowed()) return refused("the firmware upgrade is off (config.ini [CONFIG] allowupgrade)");
        const auto previous = tarsel::messagePresenter();
        // The presenter is swapped only for the upgrade and the one before it is put back after,
        // so boxes shown later don't get this command's answers.
        tarsel::setMessagePresenter(std::make_shared<UpgradePresenter>(yes));
        PrintView view;
        tarsel::FirmwareUpgrade up(view);
        const tarsel::UpgradeResult result = up.UpgradeDevice();
        tarsel::setMessagePresenter(previous);
        return result == tarsel::UpgradeResult::Completed ? 0 : 1;
    });

}  // namespace
