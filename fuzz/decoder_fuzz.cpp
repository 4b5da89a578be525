// Feeds random and mutated block images to the block decoder. Built with
// libFuzzer under clang; with other compilers a plain driver runs random and
// mutated images for a given time. Either way under AddressSanitizer.
//
// The first input byte chooses: bit 0 set = mutate a realistic image built
// here (the rest of the input is a list of position/value triples); clear =
// the rest of the input is the image itself, padded with erased bytes. The
// other bits choose the quiet setting, the block number and the plant.
#include "acquisition/decoder/blockdecoder.h"
#include "platform/messages.h"
#include "support/blockbuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace tarsel;
using namespace tarsel::test;

// Every box is answered at once (automatic runs show none anyway).
class Silent : public MessagePresenter {
public:
    int message(const QString&, int, const QString&) override { return kAnswerOk; }
    QString input(const QString&, const QString&) override { return QString(""); }
    QString choice(const QString&, const QString&, const QStringList&) override { return QString(""); }
};

// A block with every kind of record, as a starting point for mutations.
QByteArray baseImage() {
    BlockBuilder b;
    const BlockDate day{2022, 12, 31};
    b.header(0, day);
    b.probeConfig(30, day,
                  probeConfigWords({{0, 1, true, "A"}, {1, 2, false, "B"}, {2, 0, true, "C"}, {3, 3, true, "D"}},
                                   {"IN0", "IN1", "IN2"}));
    b.net1Config(30, day,
                 net1ConfigWords({{7, 12, 10, "DEV", {{0, true, "X"}, {1, false, "Y"}}}, {71, 3, 0, "Z", {{0, true, "W"}}}}));
    b.configEnd(31);
    for (int i = 0; i < 40; ++i) {
        const int t = 60 + i * 30;
        b.alarmEvent(t, i % 4, (i / 3) % 4, {i % 3, 0, i % 5, 0, 0, 0, 0, 0});
        b.sample(t, {33018 + i, 65535, 32000 - i});
        b.net1Samples(t, {0, 250, 33018});
        b.net1Alarms(t, {i % 2, 0, i % 3, 0});
        if (i % 10 == 5) b.power(t, day);
        if (i % 10 == 7) b.parameterChange(t, {{1, 17, 140, 130}, {2, 7, 0, 1}, {1, 65, 3, 4}});
    }
    b.clockChange({2022, 12, 31, 23, 59, 58}, {2023, 1, 1, 0, 0, 0});
    b.statusChange(43000, {2023, 1, 1}, 16, 0);
    b.net2Config(43010, {2023, 1, 1}, {1, 2});
    b.timeMark(43020);
    b.threeWords(1, 2, 3);
    b.filler();
    b.notUsed();
    b.code(0xE8);
    b.sample(43100, {1, 2, 3});
    return b.image();
}

struct Harness {
    Harness() {
        setMessagePresenter(std::make_shared<Silent>());
        base = baseImage();
    }
    void run(const uint8_t* data, size_t size) {
        if (size == 0) return;
        const uint8_t control = data[0];
        QByteArray image;
        if (control & 1) {
            image = base;
            for (size_t i = 1; i + 2 < size; i += 3)
                image[(int(data[i]) << 8) | data[i + 1]] = char(data[i + 2]);
        } else {
            image = QByteArray(reinterpret_cast<const char*>(data + 1), int(std::min<size_t>(size - 1, kImageSize)));
            if (image.size() < kImageSize) image.append(QByteArray(kImageSize - image.size(), char(0xFF)));
        }
        // A fresh data root now and then keeps the databases small.
        if (!root || ++runs % 500 == 0) root = std::make_unique<QTemporaryDir>();
        decoder::DecodeOptions o;
        o.dataRoot = root->path();
        o.automatic = true;
        o.quiet = control & 2;
        o.blockNo = (control >> 2) & 7;
        const QString plant = QStringLiteral("FUZZ%1").arg(control >> 5);
        const decoder::DecodeResult r = decoder.decodeImage(plant, image, o);
        // A whole image into a sound data root always decodes.
        if (!r.ok || r.busy) {
            std::fprintf(stderr, "decode failed: %s\n", qPrintable(r.reports.join(" / ")));
            std::abort();
        }
    }
    QByteArray base;
    std::unique_ptr<QTemporaryDir> root;
    decoder::BlockDecoder decoder;
    long runs = 0;
};

Harness& harness() {
    static Harness h;
    return h;
}

}  // namespace

// DECODER_FUZZ_SEEDS=<folder>: writes starting inputs there (the realistic
// image whole, and a few mutations of it) before the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const QString folder = qEnvironmentVariable("DECODER_FUZZ_SEEDS");
    if (folder.isEmpty()) return 0;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + "/" + name);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    };
    write("seed-whole", QByteArray(1, char(0)) + harness().base);
    write("seed-whole-quiet", QByteArray(1, char(2)) + harness().base);
    write("seed-mutate", QByteArray::fromHex("01000aff0100ff00"));
    write("seed-mutate-header", QByteArray::fromHex("0500010000020000030000"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    harness().run(data, size);
    return 0;
}

#ifdef TARSEL_FUZZ_STANDALONE
// decoder_fuzz [--seconds N]: random and mutated images until the time is up.
#include <chrono>
#include <random>
#include <vector>

int main(int argc, char** argv) {
    int seconds = 60;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seconds") seconds = std::atoi(argv[i + 1]);
    std::mt19937 rng(12345);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long n = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::vector<uint8_t> input;
        if (n % 2) {  // mutations of the realistic image
            input.push_back(uint8_t(1 | (rng() & 0xFE)));
            const int changes = 1 + int(rng() % 40);
            for (int c = 0; c < changes; ++c)
                for (int k = 0; k < 3; ++k) input.push_back(uint8_t(rng()));
        } else {  // random bytes with framing pairs sprinkled in
            input.push_back(uint8_t(rng() & 0xFE));
            const int len = int(rng() % kImageSize);
            for (int k = 0; k < len; ++k) {
                const uint32_t v = rng();
                input.push_back(v % 7 == 0 ? 0xFF : uint8_t(v >> 8));
            }
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++n;
    }
    std::printf("decoder_fuzz: %ld images decoded\n", n);
    return 0;
}
#endif
