// A gate's program: it does nothing, its link is the check (cmake/Gates.cmake).
int main()
{
    return 0;
}
