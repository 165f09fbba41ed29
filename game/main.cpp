// The program's entry: the game takes nothing from its command line.
#include "entry.h"

int main()
{
    return WinMain(nullptr, nullptr, nullptr, 0);
}
