// The wildshot program: runs the frame loop on the first scene.
#include "engine/core/Debug.h"

int main(int, char**) {
    engine::Debug::Log("wildshot: no frame loop yet");
    return 0;
}
