// Computes high() from low(), declared here by hand instead of through a header: 1 from low()
// gives 2.
int low();

int high() {
    return low() + 1;
}
