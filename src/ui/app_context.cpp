#include "ui/app_context.h"

#include "platform/known_folders.h"
#include "storage/asset_store.h"

namespace qm {

AssetStore& AppContext::assets()
{
    if (!assetStore) {
        assetStore = std::make_shared<AssetStore>(AssetStore::userTablesDirIn(folders.appDataDir()));
    }
    return *assetStore;
}

}  // namespace qm
