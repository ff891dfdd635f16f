"""A streaming replica of the throwaway cluster pg_virtualenv made, in a
temporary folder, on a port of its own, run as the cluster's own user: a
base backup taken with -R, so that it follows the cluster as a hot
standby. Stopped and removed whatever happens, as a context manager."""
import os
import shutil
import socket
import subprocess
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def uri(port, db):
    """The database `db` of the cluster or the replica, as --db names it."""
    return "postgresql://%s:%s@127.0.0.1:%d/%s" % (os.environ.get("PGUSER", "postgres"), os.environ["PGPASSWORD"],
                                                  port, db)


def psql_at(port, db, sql, timeout=30):
    """One statement's rows as psql gives them, on the cluster or the replica."""
    p = subprocess.run(["psql", "-h", "127.0.0.1", "-p", str(port), "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                        "-d", db, "-c", sql], capture_output=True, text=True, timeout=timeout)
    if p.returncode != 0:
        raise RuntimeError("psql on port %d: %s" % (port, p.stderr.strip()))
    return p.stdout.strip()


class Replica:
    def __init__(self):
        self.primary_port = int(os.environ.get("PGPORT", "5432"))
        self.port = free_port()
        data = psql_at(self.primary_port, "postgres", "SHOW data_directory")
        st = os.stat(data)
        # The cluster's files are its user's; so are the replica's.
        self.as_owner = {"user": st.st_uid, "group": st.st_gid} if os.geteuid() != st.st_uid else {}
        self.bin = "/usr/lib/postgresql/%s/bin" % os.environ["PGVERSION"]
        self.folder = None
        self.running = False

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="quenzar-replica-")
        try:
            if self.as_owner:
                os.chown(self.folder, self.as_owner["user"], self.as_owner["group"])
            self.data = os.path.join(self.folder, "data")
            self.run("pg_basebackup", "-h", "127.0.0.1", "-p", str(self.primary_port), "-D", self.data, "-R",
                     "-X", "stream", "-c", "fast")
            # The cluster's settings and its access rules live outside its
            # data folder, so the copy has neither: its own, on 127.0.0.1 alone.
            self.write("postgresql.conf", "port = %d\nlisten_addresses = '127.0.0.1'\n"
                       "unix_socket_directories = '%s'\nhot_standby = on\n" % (self.port, self.folder))
            self.write("pg_hba.conf", "host all all 127.0.0.1/32 scram-sha-256\n")
            self.write("pg_ident.conf", "")
            self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        if self.running:
            self.stop("immediate")
        shutil.rmtree(self.folder, ignore_errors=True)

    def run(self, program, *args, timeout=120):
        subprocess.run([os.path.join(self.bin, program)] + list(args), check=True, timeout=timeout,
                       stdout=subprocess.DEVNULL, **self.as_owner)

    def write(self, name, text):
        path = os.path.join(self.data, name)
        with open(path, "w") as f:
            f.write(text)
        if self.as_owner:
            os.chown(path, self.as_owner["user"], self.as_owner["group"])

    def start(self):
        """Back once the replica takes connections."""
        self.run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "log"), "-w", "-t", "60", "start")
        self.running = True

    def stop(self, mode="fast"):
        self.run("pg_ctl", "-D", self.data, "-m", mode, "-w", "-t", "60", "stop")
        self.running = False

    def uri(self, db):
        return uri(self.port, db)

    def sql(self, db, statement):
        return psql_at(self.port, db, statement)

    def caught_up(self, db, seconds=30):
        """True once the replica has replayed all the cluster had written
        when asked, within `seconds`."""
        wanted = psql_at(self.primary_port, db, "SELECT pg_current_wal_lsn()")
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.sql(db, "SELECT pg_last_wal_replay_lsn() >= '%s'::pg_lsn" % wanted) == "t":
                return True
            time.sleep(0.02)
        return False
