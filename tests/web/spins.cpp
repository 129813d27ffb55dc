// A loop without end, which only a deadline ends.
int main()
{
    volatile bool again = true;
    while (again) {
    }
}
