// Arbitrary bytes as a backup file: the reader must never crash, and what it accepts must be
// written and read back to the same file.

#include "harness_support.h"

#include "core/backup_reader.h"
#include "core/backup_writer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qm;
    const Result<BackupDocument> read
        = BackupReader::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!read.ok()) {
        QM_FUZZ_CHECK(!read.error().isEmpty());
        return 0;
    }
    // The reader gives only finite numbers and kinds the writer has a form for.
    const Result<QByteArray> written = BackupWriter::write(*read);
    QM_FUZZ_CHECK(written.ok());
    const Result<BackupDocument> reread = BackupReader::read(*written);
    QM_FUZZ_CHECK(reread.ok());
    QM_FUZZ_CHECK(reread->preferences == read->preferences);
    QM_FUZZ_CHECK(reread->boxes.size() == read->boxes.size());
    // A picture moves to the end of its record on the first round; from then on the file stays.
    const Result<QByteArray> again = BackupWriter::write(*reread);
    QM_FUZZ_CHECK(again.ok() && *again == *written);
    return 0;
}
