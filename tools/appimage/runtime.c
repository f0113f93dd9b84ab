/* The AppImage runtime: the ELF program at the head of
 * "ember_saga_linux_x86_64.AppImage", followed directly by a squashfs image
 * of the AppDir.
 *
 * It finds the end of its own ELF image (where the file system begins),
 * then either mounts the file system through FUSE in a child process and
 * runs AppRun from the mount point, or, without FUSE, extracts it and runs
 * it from there. AppRun gets APPIMAGE (this file), APPDIR (the mounted or
 * extracted tree) and ARGV0 (how we were called), and every argument.
 *
 *   --appimage-extract           unpack into ./squashfs-root and stop
 *   --appimage-extract-and-run   unpack into a temporary directory, run,
 *                                remove it (also APPIMAGE_EXTRACT_AND_RUN=1)
 *   --appimage-offset            print where the file system starts
 *
 * Only gzip- and xz-compressed images are read (the packer makes gzip);
 * the other decompressors of squashfuse answer with an error, so the
 * runtime needs nothing beyond the C library at run time. */

#define _GNU_SOURCE
#include <squashfuse/ll.h>
#include <squashfuse/traverse.h>

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* ---- decompressors the packer never uses */

int LZ4_decompress_safe(const char* src, char* dst, int srcSize, int dstCapacity) {
    (void)src, (void)dst, (void)srcSize, (void)dstCapacity;
    return -1;
}
size_t ZSTD_decompress(void* dst, size_t dstCapacity, const void* src, size_t srcSize) {
    (void)dst, (void)dstCapacity, (void)src, (void)srcSize;
    return (size_t)-1;
}
unsigned ZSTD_isError(size_t code) { return code == (size_t)-1; }
int lzo1x_decompress_safe(const unsigned char* src, unsigned long srcLen, unsigned char* dst, unsigned long* dstLen,
                          void* wrkmem) {
    (void)src, (void)srcLen, (void)dst, (void)dstLen, (void)wrkmem;
    return -1;
}

/* ---- where the file system starts */

/* The end of the ELF image: its section header table comes last. */
static long elfEnd(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    Elf64_Ehdr eh;
    long end = -1;
    if (pread(fd, &eh, sizeof eh, 0) == (ssize_t)sizeof eh && memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
        eh.e_ident[EI_CLASS] == ELFCLASS64)
        end = (long)(eh.e_shoff + (Elf64_Off)eh.e_shentsize * eh.e_shnum);
    close(fd);
    return end;
}

/* ---- extraction */

static int writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        p += w;
        n -= (size_t)w;
    }
    return 0;
}

static int extractFile(sqfs* fs, sqfs_inode* inode, const char* path, mode_t mode) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 07777);
    if (fd < 0) return -1;
    static char buf[1 << 16];
    sqfs_off_t at = 0, size = (sqfs_off_t)inode->xtra.reg.file_size;
    int rc = 0;
    while (rc == 0 && at < size) {
        sqfs_off_t n = size - at < (sqfs_off_t)sizeof buf ? size - at : (sqfs_off_t)sizeof buf;
        if (sqfs_read_range(fs, inode, at, &n, buf) != SQFS_OK || n <= 0) rc = -1;
        else if (writeAll(fd, buf, (size_t)n) != 0) rc = -1;
        at += n;
    }
    if (close(fd) != 0) rc = -1;
    return rc;
}

/* Unpacks the whole file system into `dest` (made if missing). */
static int extractTo(const char* image, long offset, const char* dest) {
    sqfs fs;
    if (sqfs_open_image(&fs, image, (size_t)offset) != SQFS_OK) {
        fprintf(stderr, "%s: no readable file system at offset %ld\n", image, offset);
        return -1;
    }
    mkdir(dest, 0755);
    sqfs_traverse trv;
    sqfs_err err = sqfs_traverse_open(&trv, &fs, sqfs_inode_root(&fs));
    int rc = err == SQFS_OK ? 0 : -1;
    char path[PATH_MAX];
    while (rc == 0 && sqfs_traverse_next(&trv, &err)) {
        if (trv.dir_end) continue;
        if (snprintf(path, sizeof path, "%s/%s", dest, trv.path) >= (int)sizeof path) {
            rc = -1;
            break;
        }
        sqfs_inode inode;
        if (sqfs_inode_get(&fs, &inode, sqfs_dentry_inode(&trv.entry)) != SQFS_OK) {
            rc = -1;
            break;
        }
        const mode_t mode = inode.base.mode;
        if (S_ISDIR(mode)) {
            if (mkdir(path, (mode & 07777) | 0700) != 0 && errno != EEXIST) rc = -1;
        } else if (S_ISREG(mode)) {
            rc = extractFile(&fs, &inode, path, mode);
        } else if (S_ISLNK(mode)) {
            char target[PATH_MAX];
            size_t size = sizeof target;
            if (sqfs_readlink(&fs, &inode, target, &size) != SQFS_OK) rc = -1;
            else if (unlink(path), symlink(target, path) != 0) rc = -1;
        }
        if (rc != 0) fprintf(stderr, "cannot extract %s: %s\n", path, strerror(errno));
    }
    if (err != SQFS_OK) rc = -1;
    sqfs_traverse_close(&trv);
    sqfs_destroy(&fs);
    return rc;
}

static int removeEntry(const char* path, const struct stat* st, int flag, struct FTW* ftw) {
    (void)st, (void)flag, (void)ftw;
    return remove(path);
}

/* ---- running AppRun */

static int runAppRun(const char* appdir, const char* self, const char* argv0, int argc, char** argv) {
    char appRun[PATH_MAX];
    snprintf(appRun, sizeof appRun, "%s/AppRun", appdir);
    setenv("APPIMAGE", self, 1);
    setenv("APPDIR", appdir, 1);
    setenv("ARGV0", argv0, 1);
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        char** args = calloc((size_t)argc + 1, sizeof *args);
        args[0] = appRun;
        for (int i = 1; i < argc; i++) args[i] = argv[i];
        execv(appRun, args);
        fprintf(stderr, "cannot run %s: %s\n", appRun, strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

static int extractAndRun(const char* self, long offset, const char* argv0, int argc, char** argv) {
    const char* tmp = getenv("TMPDIR");
    char dir[PATH_MAX];
    snprintf(dir, sizeof dir, "%s/appimage_extracted_XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(dir)) {
        perror("mkdtemp");
        return 1;
    }
    int status = extractTo(self, offset, dir) == 0 ? runAppRun(dir, self, argv0, argc, argv) : 1;
    nftw(dir, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return status;
}

/* ---- mounting */

static struct fuse_session* s_session;
static void stopSession(int sig) {
    (void)sig;
    if (s_session) fuse_session_exit(s_session);
}

/* The FUSE server, in a child: serves until told to stop. Returns when
 * the mount fails (the parent then falls back to extraction). */
static int serve(const char* self, long offset, const char* mountpoint, int readyFd) {
    sqfs_ll* ll = sqfs_ll_open(self, (size_t)offset);
    if (!ll) return 1;
    struct fuse_lowlevel_ops ops;
    memset(&ops, 0, sizeof ops);
    ops.getattr = sqfs_ll_op_getattr;
    ops.opendir = sqfs_ll_op_opendir;
    ops.releasedir = sqfs_ll_op_releasedir;
    ops.readdir = sqfs_ll_op_readdir;
    ops.lookup = sqfs_ll_op_lookup;
    ops.open = sqfs_ll_op_open;
    ops.create = sqfs_ll_op_create;
    ops.release = sqfs_ll_op_release;
    ops.read = sqfs_ll_op_read;
    ops.readlink = sqfs_ll_op_readlink;
    ops.listxattr = sqfs_ll_op_listxattr;
    ops.getxattr = sqfs_ll_op_getxattr;
    ops.forget = sqfs_ll_op_forget;
    ops.statfs = stfs_ll_op_statfs;
    char* fuseArgv[] = {(char*)"ember_saga", (char*)"-o", (char*)"ro,nodev,nosuid", NULL};
    struct fuse_args args = FUSE_ARGS_INIT(3, fuseArgv);
    sqfs_ll_chan ch;
    if (sqfs_ll_mount(&ch, mountpoint, &args, &ops, sizeof ops, ll) != SQFS_OK) return 1;
    s_session = ch.session;
    /* No SA_RESTART: the loop's read of /dev/fuse must return for the
     * session to notice it is to stop. */
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = stopSession;
    sigaction(SIGTERM, &sa, NULL);
    signal(SIGINT, SIG_IGN);
    char ok = 1;
    if (write(readyFd, &ok, 1) != 1) return 1;
    close(readyFd);
    fuse_session_loop(ch.session);
    sqfs_ll_unmount(&ch, mountpoint);
    sqfs_ll_destroy(ll);
    return 0;
}

/* Runs AppRun from a FUSE mount; -1 when no mount could be made. */
static int mountAndRun(const char* self, long offset, const char* argv0, int argc, char** argv) {
    const char* tmp = getenv("TMPDIR");
    char mountpoint[PATH_MAX];
    snprintf(mountpoint, sizeof mountpoint, "%s/.mount_ember_saga_XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (access("/dev/fuse", R_OK | W_OK) != 0 || !mkdtemp(mountpoint)) return -1;
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t server = fork();
    if (server < 0) return -1;
    if (server == 0) {
        close(ready[0]);
        _exit(serve(self, offset, mountpoint, ready[1]));
    }
    close(ready[1]);
    char ok = 0;
    const int mounted = read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
    int status = -1;
    if (mounted) status = runAppRun(mountpoint, self, argv0, argc, argv);
    kill(server, SIGTERM);
    while (waitpid(server, NULL, 0) < 0 && errno == EINTR) {
    }
    rmdir(mountpoint);
    return status;
}

int main(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        perror("/proc/self/exe");
        return 1;
    }
    self[n] = '\0';
    const long offset = elfEnd(self);
    if (offset <= 0) {
        fprintf(stderr, "%s: cannot find the end of the runtime\n", self);
        return 1;
    }
    const char* argv0 = argv[0] ? argv[0] : self;

    if (argc > 1 && strcmp(argv[1], "--appimage-offset") == 0) {
        printf("%ld\n", offset);
        return 0;
    }
    if (argc > 1 && strcmp(argv[1], "--appimage-extract") == 0)
        return extractTo(self, offset, "squashfs-root") == 0 ? 0 : 1;
    if (argc > 1 && strcmp(argv[1], "--appimage-extract-and-run") == 0) {
        argv[1] = argv[0];
        return extractAndRun(self, offset, argv0, argc - 1, argv + 1);
    }
    const char* env = getenv("APPIMAGE_EXTRACT_AND_RUN");
    if (env && strcmp(env, "1") == 0) return extractAndRun(self, offset, argv0, argc, argv);

    const int status = mountAndRun(self, offset, argv0, argc, argv);
    if (status >= 0) return status;
    fprintf(stderr, "FUSE is not available here: running from a temporary copy instead "
                    "(--appimage-extract-and-run).\n");
    return extractAndRun(self, offset, argv0, argc, argv);
}
