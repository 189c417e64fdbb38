// Arbitrary bytes as the preference file: the reader must never fail on them, and what it reads
// must survive being written back and read again.

#include "harness_support.h"

#include "storage/preference_json.h"

#include <cstddef>
#include <cstdint>
#include <variant>

namespace {

// Text that UTF-8 cannot carry unchanged (a lone surrogate from a "\ud800" escape) is written
// back as U+FFFD, so for such input only the validity of the rewritten file is promised.
bool survivesUtf8(const QString& text)
{
    return QString::fromUtf8(text.toUtf8()) == text;
}

bool survivesUtf8(const qm::PreferenceMember& member)
{
    if (!survivesUtf8(member.key))
        return false;
    if (member.kind != qm::PreferenceMember::Kind::Value)
        return true;
    if (const auto* text = std::get_if<QString>(&member.value))
        return survivesUtf8(*text);
    if (const auto* list = std::get_if<QStringList>(&member.value)) {
        for (const QString& item : *list) {
            if (!survivesUtf8(item))
                return false;
        }
    }
    return true;
}

bool sameMember(const qm::PreferenceMember& a, const qm::PreferenceMember& b)
{
    return a.kind == b.kind && a.key == b.key && a.rawName == b.rawName && a.rawValue == b.rawValue
        && (a.kind != qm::PreferenceMember::Kind::Value || a.value == b.value);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using qm::PreferenceJson;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PreferenceJson::Parsed parsed = PreferenceJson::parse(bytes);
    QM_FUZZ_CHECK((parsed.outcome == PreferenceJson::Outcome::Invalid) == !parsed.error.isEmpty());

    // Lists left undecoded must make no difference: not to the outcome, not to the bytes written
    // back, not to the values once decoded.
    PreferenceJson::Parsed undecoded = PreferenceJson::parse(bytes, 1);
    QM_FUZZ_CHECK(undecoded.outcome == parsed.outcome && undecoded.error == parsed.error);
    QM_FUZZ_CHECK(undecoded.members.size() == parsed.members.size());
    QM_FUZZ_CHECK(PreferenceJson::serialize(undecoded.members) == PreferenceJson::serialize(parsed.members));
    for (qsizetype i = 0; i < undecoded.members.size(); ++i) {
        PreferenceJson::decode(undecoded.members[i]);
        QM_FUZZ_CHECK(sameMember(undecoded.members[i], parsed.members[i]));
    }
    if (parsed.outcome != PreferenceJson::Outcome::Object) {
        QM_FUZZ_CHECK(parsed.members.isEmpty());
        return 0;
    }

    const QByteArray written = PreferenceJson::serialize(parsed.members);
    const PreferenceJson::Parsed reread = PreferenceJson::parse(written);
    QM_FUZZ_CHECK(reread.outcome == PreferenceJson::Outcome::Object);

    bool exact = true;
    for (const qm::PreferenceMember& member : parsed.members)
        exact = exact && survivesUtf8(member);
    if (exact) {
        QM_FUZZ_CHECK(reread.members.size() == parsed.members.size());
        for (qsizetype i = 0; i < parsed.members.size(); ++i)
            QM_FUZZ_CHECK(sameMember(parsed.members[i], reread.members[i]));
        QM_FUZZ_CHECK(PreferenceJson::serialize(reread.members) == written);
    }
    return 0;
}
