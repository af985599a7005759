// Linked into a program whose relative relocations are packed: glibc loads
// such a program only when it names the version that reads them, and this
// linker adds no such dependency of its own, so a reference to the
// version's symbol does. The program's own check of the link runs it too.
__asm__(".symver glibc_abi_dt_relr, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");
extern "C" const char glibc_abi_dt_relr[];
[[gnu::used, gnu::retain]] static const void* const kPackedRelocationsReader = glibc_abi_dt_relr;

#ifdef PLINKET_PACKED_RELOCATIONS_CHECK
// A pointer the loader sets through a packed relocation.
static int value = 1;
static int* volatile pointer = &value;
int main() { return *pointer - 1; }
#endif
