// Arbitrary bytes as an aquarium's stored picture, decoded the way the pages decode it: a
// picture comes from a backup or a record file that anyone may have made, so a hostile one must
// give a null image or a bounded one, never a crash, a hang or an allocation beyond the limit.

#include "harness_support.h"

#include "ui/widgets/picture_decoding.h"

#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

namespace {

// The image plugins register with the application object; the offscreen platform needs no
// display.
QGuiApplication* application = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qm::fuzz::silenceQtMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The list asks first whether the bytes look like a picture at all (the header only), and
    // leaves room for one only then: a picture that decodes must pass that look too.
    const bool readable = qm::isReadablePicture(bytes);
    // The list's thumbnail and the form's preview ask for different bounds.
    for (const QSize bound : { QSize(96, 96), QSize(1600, 1600) }) {
        const QImage image = qm::decodePicture(bytes, bound);
        if (image.isNull())
            continue;
        QM_FUZZ_CHECK(image.width() <= bound.width() && image.height() <= bound.height());
        QM_FUZZ_CHECK(image.width() > 0 && image.height() > 0);
        QM_FUZZ_CHECK(readable);
    }
    return 0;
}
