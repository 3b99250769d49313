#include "scenes/LoadingScene.h"

#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "platform/SceneObject.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "services/AppsFlyerInit.h"

void BuildLoadingScene() {
    // Creation order is the order their handlers run in: settings first (the data store reads
    // its debug switch), the song lists before the data store that reads them.
    SceneObject::Create("Configuration")->AddComponent<Configuration>();
    SceneObject::Create("RemoteVariables")->AddComponent<RemoteVariables>();
    SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
    SceneObject::Create("CoreData")->AddComponent<CoreData>();
    SceneObject::Create("AppsFlyerInit")->AddComponent<AppsFlyerInit>();
    SceneObject::Create("Loading");
}
