#include "fuzz/seeds/seed_registry.h"
#include "tests/fixtures/actor_writer.h"

using fixtures::ActorFileSpec;

NL_FUZZ_SEEDS(fuzz_actor) {
    ActorFileSpec skinned;
    skinned.meshInstance = "arm.msi";
    skinned.headBone = 1;
    skinned.maxAngleV = 0.5f;
    skinned.maxAngleH = 1.0f;
    skinned.box = true;
    skinned.boxMin = "-1 -1 -1";
    skinned.boxMax = "1 2 1";
    skinned.clips = {{"idle.mea", "idle", 1.0f}, {"idle.mea", "idle", 3.0f}, {"talk.mea", "talk", 1.0f},
                     {"walk.mea", "walk", 2.0f}, {"talk.mea", "run", 0.0f},  {"idle.mea"},
                     {"missing.mea", "idle", 1.0f}};
    out.push_back(fixtures::actorFileBytes(skinned));
    ActorFileSpec rigid;
    rigid.meshInstance = "cube.msi";
    rigid.clips = {{"idle.mea", "Idle", 1.0f}, {"talk.mea", "talk"}};
    out.push_back(fixtures::actorFileBytes(rigid));
}
