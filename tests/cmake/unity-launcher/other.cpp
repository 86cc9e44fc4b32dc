// Returns zero, so the launcher's main exits with success.
int other()
{
    return 0;
}
