/*
 * Hands out the services shared by the whole run, building each on first request and keeping it in
 * the context, so that later calls return the same object. The care book, target ranges and
 * measurement log all work on the one preference store, while the asset store gets the folder that
 * tablesDir() names.
 */
#include "ui/app_context.h"

#include "platform/known_folders.h"
#include "storage/aquarium_store.h"
#include "storage/asset_store.h"
#include "storage/care_book.h"
#include "storage/measurement_log.h"
#include "storage/preference_store.h"
#include "storage/target_range_book.h"

namespace qm {

AssetStore& AppContext::assets()
{
    if (!assetStore) {
        assetStore = std::make_shared<AssetStore>(tablesDir());
    }
    return *assetStore;
}

CareBook& AppContext::careBook()
{
    if (!careBookService) {
        careBookService = std::make_shared<CareBook>(prefs);
    }
    return *careBookService;
}

TargetRangeBook& AppContext::targetRanges()
{
    if (!targetRangeService) {
        targetRangeService = std::make_shared<TargetRangeBook>(prefs);
    }
    return *targetRangeService;
}

MeasurementLog& AppContext::measurementLog()
{
    if (!measurementLogService) {
        measurementLogService = std::make_shared<MeasurementLog>(prefs);
    }
    return *measurementLogService;
}

MeasurementHistory AppContext::historyOf(const QString& aquariumId)
{
    return decodedHistories.of(prefs, aquariumId);
}

QString AppContext::tablesDir() const
{
    return AssetStore::userTablesDirIn(folders.appDataDir());
}

Result<std::shared_ptr<AquariumStore>> AppContext::aquariumStore()
{
    // A store that is already there converts to a successful Result, so one handed in beforehand
    // is returned without asking for the documents folder.
    if (openedAquariums)
        return openedAquariums;
    auto opened = AquariumStore::open(folders.documentsDir(), QString::fromLatin1(AquariumStore::kAquariumsName));
    if (opened)
        openedAquariums = opened.value();
    return opened;
}

} // namespace qm
