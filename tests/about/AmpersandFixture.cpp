// A program that only carries version data whose notice holds "&"; the About window test reads
// it through the version component's FileName.
int main() {
    return 0;
}
