#include "app/StartUp.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    brenmar::Application application(argc, argv);
    return brenmar::RunBrenmarWhois();
}
