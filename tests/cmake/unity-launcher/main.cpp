// Declared here but defined in the other unit, so the launcher links only when both units are
// built together.
int other();

int main()
{
    return other();
}
