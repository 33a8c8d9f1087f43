# How an end-to-end script ends; sourced by each of them.
#
# fail: the test failed. skip: a tool it needs is missing, which counts as a
# skip (exit 77) only where the tools may be absent. Where they are meant to
# be there (CI sets CI=true; test.sh sets QUINTARA_E2E_REQUIRED=1), a missing
# tool is a failure: a skip must not pass for a green run.

fail() {
  echo "FAIL: $*"
  exit 1
}

skip() {
  if [[ (-n ${CI:-} && ${CI:-} != false) || -n ${QUINTARA_E2E_REQUIRED:-} ]]; then
    fail "$* (required here)"
  fi
  echo "SKIP: $*"
  exit 77
}
