// A shared library that loads but has no SendRequest: the programs must not call into it.
extern "C" __attribute__((visibility("default"))) int SendRequestMissing()
{
    return 0;
}
