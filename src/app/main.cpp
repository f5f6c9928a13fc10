#include <cstdio>

int main()
{
    std::puts("Clavora: the window arrives with the application shell.");
    return 0;
}
